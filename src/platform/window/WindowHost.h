#pragma once
// What the window asks of the system it opens on, the platform's: a desktop's OpenGL 3.3
// core, or WebGL 2 on a page's canvas; and, on a page, the phone's keyboard for typed text.
// WindowHostDesktop.cpp, platform/web/WindowHostPage.cpp. Main thread.

namespace rollway {

// Sets SDL's attributes of the GL context to come; before the window is made.
void askForGlContext();

// Typed text on or off, beyond SDL's own text input: on a page, the hidden text box that
// brings up a phone's keyboard; nothing on a desktop.
void showScreenKeyboard(bool on);

}  // namespace rollway
