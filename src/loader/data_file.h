#pragma once
// The data file's helpers: the copy path of the optimized copy, its dates,
// and the path shown in the window. The settings file that remembers the
// data file is the program's own (app/settings.h).

#include <functional>
#include <string>

inline const std::string kVariablen = "Variablen/";
inline const std::string kOptimierenFile = kVariablen + "Optimieren.txt";

// Last-access time of the file in local time, reduced to the 2-second
// resolution of a packed MS-DOS date and time, as days since 30.12.1899
// with the time of day as fraction. 0 when the file cannot be found.
double GetFileLastAccessTime(const std::string& fileName);

// "dd.MM.yyyy HH:mm:ss" with the time left out at exactly midnight.
std::string formatDateTime(double dateTime);
// The name of the optimized copy: the formatted time with every ":" removed.
std::string copyName(double dateTime);
// "Kopien/" in the given folder + copyName of the file's last-access time.
std::string copyPathIn(const std::string& variablen, const std::string& dataFile);
// The same in "Variablen/".
std::string copyPath(const std::string& dataFile);

// Days since 30.12.1899 for a calendar date and time of day.
double encodeDateTime(int year, int month, int day, int hour, int minute, int second);

// Shortens a path to maxWidth as measured by `width`: folders after the
// root are replaced from the left by "...", down to the file name alone.
std::string shortenPath(const std::string& path, int maxWidth,
                        const std::function<int(const std::string&)>& width);
