#pragma once
// The window's own keys and mouse buttons, as a browser tab has them: back
// and forward through the window's history, and reload. The toolkit layer
// names the key and its modifiers; what they do is decided here.
namespace nrv::host {

enum class PageAction { None, Back, Forward, Reload };

// The keys that mean something to the window. R is the key that gives a
// Latin "r" in one of the user's layouts, so Ctrl+R works in a Russian one.
enum class Key { Left, Right, F5, R, Other };

struct Modifiers {
    bool control = false;
    bool alt = false;
    bool shift = false;
    bool super = false;
};

PageAction key_action(Key key, Modifiers modifiers);

// Mouse buttons by their X11 number: 8 is the side button "back", 9 "forward".
PageAction mouse_button_action(unsigned button);

} // namespace nrv::host
