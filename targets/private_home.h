#pragma once
// A home folder of the run's own, for a standalone program that must keep
// nothing: made fresh and private in the system's temporary folder and
// removed once the program has ended, however it ends (a process of its own
// waits for that), so that nothing the program or the framework makes in the
// home folder (settings, presets, a theme lookup's cache) is left anywhere.

// Makes such a folder the home folder (HOME). When none can be made, HOME
// becomes /dev/null, in which nothing can ever be made.
void usePrivateHome();
