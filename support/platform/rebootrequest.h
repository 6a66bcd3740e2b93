// The restart request, apart from the rest of the platform layer: only Orvisto asks for a
// restart, so only Orvisto links the D-Bus library it needs.
#pragma once

#include <functional>

namespace Platform {

// Asks the desktop's session manager on the session bus to restart the computer (KDE
// Plasma, GNOME and the desktops on its session manager, Xfce): running programs may save
// their work and the desktop asks for confirmation. Only when none is there, or none
// accepts, systemd-logind on the system bus is asked, with interactive authorisation, as
// the running user. False when no bus, no session manager and no logind accepted.
// Tests never reach the real call: a handler set with setRebootHandler wins, and so does
// the test-only setting ZANDREL_TEST_REBOOT_FILE (the request is appended to that file as
// the line "reboot" and counts as accepted).
bool requestReboot();
void setRebootHandler(std::function<bool()> handler);

} // namespace Platform
