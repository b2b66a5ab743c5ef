/*
 * Converts between calendar dates and day numbers, names optimized copies by them, and shortens
 * paths for display. A file's last-access time becomes a day count with a fraction, which is
 * formatted and stripped of colons to give the copy's name. The two civil-date functions are
 * inverses counting from 1970; kEpochOffset shifts them to the 1899 day count.
 */
#include "loader/data_file.h"

#include <cmath>
#include <cstdio>

#include "loader/platform.h"
#include "loader/text_file.h"

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // comes last.
    y -= m <= 2;
    // Rounds down for negative years too: year -1 falls in era -1, which keeps yoe within 0 to
    // 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// 30.12.1899 is day 0 of the date-time values.
const long long kEpochOffset = daysFromCivil(1899, 12, 30);

}  // namespace

double encodeDateTime(int year, int month, int day, int hour, int minute, int second) {
    long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kEpochOffset;
    int secondsOfDay = hour * 3600 + minute * 60 + second;
    return static_cast<double>(days) + secondsOfDay / 86400.0;
}

double GetFileLastAccessTime(const std::string& fileName) {
    platform::LocalTime t;
    // The 0 formats as day 0 without a time, so the copy of a file that cannot be found is named
    // "30.12.1899".
    if (!platform::lastAccessTime(fileName, t)) return 0;
    return encodeDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string formatDateTime(double dateTime) {
    // Floor, not truncation, keeps the time of day positive before day 0: -0.25 is day -1 plus
    // 0.75, 29.12.1899 18:00:00.
    double dayPart = std::floor(dateTime);
    long long days = static_cast<long long>(dayPart);
    // Round to whole seconds so that a value like 0.5 reads 12:00:00, not 11:59:59.
    long long seconds = std::llround((dateTime - dayPart) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 gives 86400 seconds, which becomes the
    // next date at midnight.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    int y, m, d;
    civilFromDays(days + kEpochOffset, y, m, d);
    char buffer[64];
    if (seconds == 0) {
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", d, m, y);
    } else {
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02lld:%02lld:%02lld", d, m, y, seconds / 3600,
                      (seconds / 60) % 60, seconds % 60);
    }
    return buffer;
}

std::string copyName(double dateTime) {
    std::string text = formatDateTime(dateTime);
    std::string out;
    for (char c : text)
        if (c != ':') out += c;
    return out;
}

std::string copyPathIn(const std::string& variablen, const std::string& dataFile) {
    return variablen + "Kopien/" + copyName(GetFileLastAccessTime(dataFile));
}

std::string copyPath(const std::string& dataFile) { return copyPathIn(kVariablen, dataFile); }

std::string shortenPath(const std::string& path, int maxWidth, const std::function<int(const std::string&)>& width) {
    const std::size_t lastSep = path.rfind('/');
    if (lastSep == std::string::npos || width(path) <= maxWidth) return path;
    const std::string fileName = path.substr(lastSep + 1);
    // The root ("/" on this platform) plays the part of the drive.
    const std::string root = path[0] == '/' ? "/" : "";
    // For "/c.ini" the separator is the root itself; without this test the length would wrap below
    // zero and the file name would count as a folder.
    std::string folders =  // without the final separator
        lastSep > root.size() ? path.substr(root.size(), lastSep - root.size()) : std::string();
    // Drops one leading folder per round: "/a/b/c.ini" is tried as "/.../b/c.ini", then
    // "/.../c.ini".
    while (!folders.empty()) {
        std::size_t sep = folders.find('/');
        folders = sep == std::string::npos ? std::string() : folders.substr(sep + 1);
        std::string candidate = root + ".../" + (folders.empty() ? "" : folders + "/") + fileName;
        if (width(candidate) <= maxWidth) return candidate;
    }
    // Returned even if it is wider than maxWidth.
    return fileName;
}
