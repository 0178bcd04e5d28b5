#pragma once
// The main page: the keyboard picture, 20 programmable keys captioned with their functions'
// names and 104 ordinary keys, a remapped one resting on its pressed picture. It keeps no
// settings: it shows what the session's view model says and hands clicks to the session.

#include <QPixmap>
#include <QRegion>
#include <QWidget>
#include <array>
#include <filesystem>

#include "config/app/skin_controls.h"
#include "config/core/config_session.h"

namespace orvel {

class CMainDlg final : public QWidget {
    Q_OBJECT
  public:
    CMainDlg(ConfigSession& session, const std::filesystem::path& skinFolder, QWidget* parent);

    void RefreshMainPage();
    void RefreshProgrammableKey(int key);
    void RefreshOrdinaryKey(int position);

    SkinButton* programmableKey(int key) const { return keys_[key]; }
    SkinButton* ordinaryKey(int position) const { return ordinary_[position]; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    ConfigSession& session_;
    QPixmap background_;
    std::array<SkinButton*, kProgrammableKeyCount> keys_{};
    std::array<SkinButton*, kOrdinaryKeyCount> ordinary_{};
};

// Skin keys of the main page: programmable key k at k + 1, ordinary key i at 40 + i.
inline constexpr int kMainProgrammableKeyBase = 1;
inline constexpr int kMainOrdinaryKeyBase = 40;

}  // namespace orvel
