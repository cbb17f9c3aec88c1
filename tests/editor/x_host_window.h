#pragma once
// A host's window on a connection of its own to the X server, which the
// framework's window is put into as a plug-in's window is, and the X errors
// the framework's own connection meets. Only with a display (Xvfb).

unsigned long openHostWindow();           // mapped, 1200 x 800; its errors are counted from now on
void destroyHostWindow(unsigned long id); // as a host closing its window: the window inside goes with it
int frameworkXErrors();                   // errors on the framework's connection so far, after a round trip
