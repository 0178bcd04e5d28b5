// SPDX-License-Identifier: MIT
#include "agent/shell/bus_tray_icon.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QtEndian>

#include "agent/tray_icon.h"
#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {

// a(iiay): an icon at one size, its pixels ARGB32 in network byte order.
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using SniPixmaps = QList<SniPixmap>;

// (sa(iiay)ss): icon name, icon pixmaps, title, text.
struct SniToolTip {
    QString iconName;
    SniPixmaps pixmaps;
    QString title;
    QString text;
};

// (ia{sv}av): a menu entry, its properties and its children (each a variant of the same).
struct MenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayout> children;
};

// (ia{sv}): an entry's properties.
struct MenuProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuPropertiesList = QList<MenuProperties>;

// (isvu): an event on an entry.
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

}  // namespace orvel

Q_DECLARE_METATYPE(orvel::SniPixmap)
Q_DECLARE_METATYPE(orvel::SniToolTip)
Q_DECLARE_METATYPE(orvel::MenuLayout)
Q_DECLARE_METATYPE(orvel::MenuProperties)
Q_DECLARE_METATYPE(orvel::MenuEvent)

namespace orvel {

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& p) {
    arg.beginStructure();
    arg << p.width << p.height << p.bytes;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& p) {
    arg.beginStructure();
    arg >> p.width >> p.height >> p.bytes;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& t) {
    arg.beginStructure();
    arg << t.iconName << t.pixmaps << t.title << t.text;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& t) {
    arg.beginStructure();
    arg >> t.iconName >> t.pixmaps >> t.title >> t.text;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& item) {
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayout& child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& item) {
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.beginArray();
    item.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        item.children.append(qdbus_cast<MenuLayout>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuProperties& p) {
    arg.beginStructure();
    arg << p.id << p.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuProperties& p) {
    arg.beginStructure();
    arg >> p.id >> p.properties;
    arg.endStructure();
    return arg;
}
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& e) {
    arg.beginStructure();
    arg << e.id << e.eventId << e.data << e.timestamp;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& e) {
    arg.beginStructure();
    arg >> e.id >> e.eventId >> e.data >> e.timestamp;
    arg.endStructure();
    return arg;
}

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";

// The menu's entries: open (the default), a separator, exit.
constexpr int kMenuOpen = 1;
constexpr int kMenuSeparator = 2;
constexpr int kMenuExit = 3;

void RegisterTypes() {
    static const bool once = [] {
        qDBusRegisterMetaType<SniPixmap>();
        qDBusRegisterMetaType<SniPixmaps>();
        qDBusRegisterMetaType<SniToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuProperties>();
        qDBusRegisterMetaType<MenuPropertiesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
        return true;
    }();
    (void)once;
}

QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

SniPixmaps PixmapsOf(const QIcon& icon) {
    SniPixmaps pixmaps;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QImage image =
            icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) continue;
        SniPixmap p{image.width(), image.height(), {}};
        p.bytes.resize(qsizetype(image.width()) * image.height() * 4);
        auto* out = reinterpret_cast<uint32_t*>(p.bytes.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(line[x]);
        }
        pixmaps.append(p);
    }
    return pixmaps;
}

}  // namespace

// The item the host reads and clicks.
class StatusNotifierItemObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ name)
    Q_PROPERTY(QString Title READ name)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(QList<orvel::SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(QList<orvel::SniPixmap> OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(QList<orvel::SniPixmap> AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(orvel::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
  public:
    StatusNotifierItemObject(BusTrayIcon& owner, const QIcon& icon, QString tip)
        : owner_(owner), iconName_(icon.name()), pixmaps_(PixmapsOf(icon)) {
        tip_.title = std::move(tip);
    }
    QString category() const { return QStringLiteral("Hardware"); }
    QString name() const { return QStringLiteral("Orvel"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    QString iconName() const { return iconName_; }
    SniPixmaps iconPixmap() const { return pixmaps_; }
    SniPixmaps noPixmaps() const { return {}; }
    SniToolTip toolTip() const { return tip_; }
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const { return QDBusObjectPath(QLatin1String(kMenuPath)); }

  public slots:
    // Queued: what the click starts must not run inside the bus's dispatch.
    void Activate(int, int) {
        QMetaObject::invokeMethod(&owner_, &BusTrayIcon::leftClicked, Qt::QueuedConnection);
    }
    void SecondaryActivate(int, int) {}
    // The host shows the exported menu itself.
    void ContextMenu(int, int) {}
    void Scroll(int, const QString&) {}

  signals:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    BusTrayIcon& owner_;
    QString iconName_;
    SniPixmaps pixmaps_;
    SniToolTip tip_;
};

// The menu as the host draws it.
class DBusMenuObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
  public:
    DBusMenuObject(BusTrayIcon& owner, const LanguageStrings& strings) : owner_(owner) {
        open_ = ToQString(strings.LoadString(kTrayOpenConfigString));
        exit_ = ToQString(strings.LoadString(kTrayExitString));
    }
    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

  public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList&,
                   orvel::MenuLayout& layout) {
        layout = Entry(parentId);
        if (parentId == 0 && recursionDepth != 0)
            for (int id : {kMenuOpen, kMenuSeparator, kMenuExit}) layout.children.append(Entry(id));
        return 1;
    }
    QList<orvel::MenuProperties> GetGroupProperties(const QList<int>& ids, const QStringList&) {
        QList<MenuProperties> list;
        for (int id : ids)
            if (Known(id)) list.append({id, Entry(id).properties});
        return list;
    }
    QDBusVariant GetProperty(int id, const QString& name) {
        return QDBusVariant(Entry(id).properties.value(name));
    }
    void Event(int id, const QString& eventId, const QDBusVariant&, uint) {
        if (eventId != QLatin1String("clicked")) return;
        const int command = id == kMenuOpen ? int(IDM_OPEN_CONFIG)
                            : id == kMenuExit ? int(IDM_EXIT)
                                              : 0;
        if (command)
            QMetaObject::invokeMethod(
                &owner_, [this, command] { emit owner_.command(command); }, Qt::QueuedConnection);
    }
    QList<int> EventGroup(const QList<orvel::MenuEvent>& events) {
        QList<int> unknown;
        for (const MenuEvent& e : events) {
            if (Known(e.id)) Event(e.id, e.eventId, e.data, e.timestamp);
            else unknown.append(e.id);
        }
        return unknown;
    }
    bool AboutToShow(int) { return false; }
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
        for (int id : ids)
            if (!Known(id)) idErrors.append(id);
        return {};
    }

  signals:
    void ItemsPropertiesUpdated(const QList<orvel::MenuProperties>& updated,
                                const QList<orvel::MenuProperties>& removed);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

  private:
    static bool Known(int id) { return id >= 0 && id <= kMenuExit; }
    MenuLayout Entry(int id) const {
        MenuLayout entry{id, {}, {}};
        if (id == 0) entry.properties[QStringLiteral("children-display")] = QStringLiteral("submenu");
        if (id == kMenuSeparator) entry.properties[QStringLiteral("type")] = QStringLiteral("separator");
        if (id == kMenuOpen || id == kMenuExit) {
            entry.properties[QStringLiteral("label")] = id == kMenuOpen ? open_ : exit_;
            entry.properties[QStringLiteral("enabled")] = true;
            entry.properties[QStringLiteral("visible")] = true;
        }
        return entry;
    }

    BusTrayIcon& owner_;
    QString open_, exit_;
};

BusTrayIcon::BusTrayIcon(const LanguageStrings& strings, const QIcon& icon, QDBusConnection bus,
                         QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    RegisterTypes();
    static int count = 0;
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(++count);
    item_ = std::make_unique<StatusNotifierItemObject>(
        *this, icon, TrayTipText(strings.LoadString(kTrayTipString)));
    menu_ = std::make_unique<DBusMenuObject>(*this, strings);
    // A host that starts (or starts again) after the item keeps no list of old items: tell it.
    watcher_ = std::make_unique<QDBusServiceWatcher>(
        QLatin1String(kWatcherService), bus_, QDBusServiceWatcher::WatchForRegistration);
    connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, this, [this] {
        if (shown_) RegisterWithWatcher();
    });
}

BusTrayIcon::~BusTrayIcon() {
    Hide();
}

void BusTrayIcon::SetDeviceState(int deviceState) {
    if (deviceState == 1) Show();
    else Hide();
}

void BusTrayIcon::Show() {
    if (shown_) return;
    constexpr auto kExport = QDBusConnection::ExportAllSlots |
                             QDBusConnection::ExportAllProperties |
                             QDBusConnection::ExportAllSignals;
    if (!bus_.registerObject(QLatin1String(kItemPath), item_.get(), kExport) ||
        !bus_.registerObject(QLatin1String(kMenuPath), menu_.get(), kExport) ||
        !bus_.registerService(service_)) {
        DebugPrintf("Tessel: the tray item could not be put on the session bus\n");
        bus_.unregisterObject(QLatin1String(kItemPath));
        bus_.unregisterObject(QLatin1String(kMenuPath));
        return;
    }
    shown_ = true;
    RegisterWithWatcher();
}

void BusTrayIcon::Hide() {
    if (!shown_) return;
    shown_ = false;
    // The host sees the name leave the bus and drops the item.
    bus_.unregisterService(service_);
    bus_.unregisterObject(QLatin1String(kItemPath));
    bus_.unregisterObject(QLatin1String(kMenuPath));
}

void BusTrayIcon::RegisterWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1String(kWatcherService), QStringLiteral("/StatusNotifierWatcher"),
        QLatin1String(kWatcherService), QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Not waited for: without a host there is nobody to answer, and the icon is not seen.
    bus_.asyncCall(call);
}

}  // namespace orvel

#include "bus_tray_icon.moc"
