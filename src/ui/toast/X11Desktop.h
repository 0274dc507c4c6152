#pragma once

// What the X11 desktop can do for a floating window; answers for other platforms too.
namespace X11Desktop {

// Whether windows can be see-through: true unless this is an X11 display with no
// compositing manager running, where transparent pixels would show black.
bool translucentWindows();

} // namespace X11Desktop
