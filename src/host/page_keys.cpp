/*
 * Turns a key with its modifiers, or a mouse button number, into a page action without keeping any
 * state; whatever the window does not claim comes out as None.
 */
#include "host/page_keys.hpp"

namespace nrv::host {

PageAction key_action(Key key, Modifiers modifiers) {
    // Exactly these modifiers: Ctrl+Alt+Left or Shift+F5 mean something else
    // to a desktop or are left to the page.
    const bool none = !modifiers.control && !modifiers.alt && !modifiers.shift && !modifiers.super;
    // Super counts too: Alt+Super+Left makes this false, so the key gives None.
    const bool alt_only = modifiers.alt && !modifiers.control && !modifiers.shift && !modifiers.super;
    const bool control_only = modifiers.control && !modifiers.alt && !modifiers.shift && !modifiers.super;
    switch (key) {
    case Key::Left:
        return alt_only ? PageAction::Back : PageAction::None;
    case Key::Right:
        return alt_only ? PageAction::Forward : PageAction::None;
    case Key::F5:
        return none ? PageAction::Reload : PageAction::None;
    case Key::R:
        return control_only ? PageAction::Reload : PageAction::None;
    // Falls to the final return; without a default label, a compiler that checks enum switches can
    // report a new Key that has no case.
    case Key::Other:
        break;
    }
    return PageAction::None;
}

PageAction mouse_button_action(unsigned button) {
    switch (button) {
    case 8:
        return PageAction::Back;
    case 9:
        return PageAction::Forward;
    default:
        return PageAction::None;
    }
}

} // namespace nrv::host
