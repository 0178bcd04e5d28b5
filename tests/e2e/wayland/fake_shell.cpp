// SPDX-License-Identifier: MIT
// fake_shell: stands in for the desktop shell's extension on a session bus. It owns the
// extension's name and prints each notice call it receives as one line on standard output.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTextStream>
#include <cstdio>

namespace {

constexpr char kIntrospection[] = R"(<interface name="org.orvel.Shell">
  <method name="ShowNotice">
    <arg name="text" type="s" direction="in"/><arg name="text_color" type="s" direction="in"/>
    <arg name="back_color" type="s" direction="in"/><arg name="opacity" type="d" direction="in"/>
    <arg name="font_px" type="i" direction="in"/>
  </method>
  <method name="HideNotice"/>
</interface>
)";

class FakeShell final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override { return kIntrospection; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != QLatin1String("org.orvel.Shell")) return false;
        QString line = message.member();
        if (message.member() == QLatin1String("ShowNotice")) {
            if (message.signature() != QLatin1String("sssdi")) {
                connection.send(message.createErrorReply(QDBusError::InvalidSignature,
                                                         message.signature()));
                return true;
            }
            const QList<QVariant> a = message.arguments();
            line += QString::asprintf(" %s %s %s %.4f %d", qPrintable(a[0].toString()),
                                      qPrintable(a[1].toString()), qPrintable(a[2].toString()),
                                      a[3].toDouble(), a[4].toInt());
        } else if (message.member() != QLatin1String("HideNotice")) {
            return false;
        }
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        if (!message.isReplyRequired() || message.isDelayedReply()) return true;
        connection.send(message.createReply());
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeShell shell;
    if (!bus.registerVirtualObject("/org/orvel/Shell", &shell) ||
        !bus.registerService("org.orvel.Shell")) {
        std::fprintf(stderr, "fake_shell: cannot serve on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
