// SPDX-License-Identifier: MIT
#pragma once
// Where the open assignment dialog registers itself, so that the top-level window's close
// request (message 1042) can reach it. A dialog withdraws when it closes; a request with none
// registered does nothing.

#include <QPointer>
#include <QWidget>

namespace orvel {

class OpenDialogRegistry {
  public:
    void Register(QWidget* dialog) { open_ = dialog; }
    void Withdraw(QWidget* dialog) {
        if (open_ == dialog) open_ = nullptr;
    }
    QWidget* Open() const { return open_; }
    // Posts WM_CLOSE to the registered dialog, which ends it like Cancel.
    void PostClose() const;

  private:
    QPointer<QWidget> open_;
};

}  // namespace orvel
