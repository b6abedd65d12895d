#pragma once

// The name the desktop knows the program by: the menu entry is
// "<id>.desktop", the icon and the AppStream component carry it too, and
// notifications name it so the desktop can match them to the menu entry.
// The build passes the same value it uses for the installed file names.
inline constexpr const char* kApplicationId = QUORVEL_APPLICATION_ID;
