#pragma once

namespace spotlark {

// Under a Wayland session, asks Qt for its X11 platform (XWayland) unless the user chose one.
void preferX11UnderWayland();

// Says plainly when Qt would look for an X11 display and none is set (run over SSH, from a
// text console), where Qt itself would abort. Returns false then.
bool reportIfNoDisplay();

// Says once, plainly, when Qt runs on something other than X11, where the pointer cannot be
// followed. Returns false when there is no X11 display to run on at all.
bool reportIfNotX11();

}  // namespace spotlark
