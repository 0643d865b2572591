#pragma once
// The shell's message boxes. Their texts come from pages, stations and imported files, so each is shown exactly as
// it is: plain text, never markup, so that nothing in a box can be a link; a run too wide for the box breaks where it
// reaches the box's edge, but a host's line stays one line and gives up its start. The buttons read Chinese.
#include "core/app/shell.h"

#include <QMessageBox>
#include <functional>

namespace quorvella::shell {

// A box that deletes itself once closed; its first button is the OK one ("确定" unless the dialog names it), the
// second, with `with_cancel`, "取消" unless named.
QMessageBox* make_message_box(const app::MessageDialog& dialog, QWidget* parent);

// Shows such a box above every window without blocking the event loop; `done` gets true for the OK button.
void open_message_box(const app::MessageDialog& dialog, QWidget* parent, std::function<void(bool)> done);

} // namespace quorvella::shell
