#include "help/tour.h"

#include <filesystem>
#include <system_error>

#include "loader/platform.h"
#include "loader/text_file.h"
#include "model/text.h"

namespace help {

namespace {

std::string quoted(std::string_view address) {
    std::string out(1, '"');
    out.append(address);
    out += '"';
    return out;
}

}  // namespace

std::string readForumAddress(const std::string& path) {
    // Only a missing file means "no address"; one that is there but cannot
    // be read is an error the user should see.
    std::error_code missing;
    if (!std::filesystem::exists(platform::toPath(path), missing)) return {};
    const std::vector<std::string> lines = readTextLines(path);
    if (lines.empty()) return {};
    std::string_view first = lines.front();
    if (first.starts_with("\xEF\xBB\xBF")) first.remove_prefix(3);
    return std::string(trim(first));
}

bool isWebAddress(std::string_view address) {
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    std::string_view rest;
    if (startsWithFolded(address, "http://")) rest = address.substr(7);
    else if (startsWithFolded(address, "https://")) rest = address.substr(8);
    else return false;
    // The host is what comes before the path, the query or the fragment.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    return hostEnd != 0 && !rest.empty();
}

std::string noForumMessage() {
    return "Es ist keine Adresse für das Forum eingestellt.\r\n"
           "Tragen Sie die Adresse in die erste Zeile der Datei \"" + kForumFile + "\" ein.";
}

std::string forumNotOpenedMessage(std::string_view address) {
    return "Die Adresse " + quoted(address) + " wird nicht geöffnet.\r\n"
           "Es werden nur Internetadressen geöffnet, die mit http:// oder https:// beginnen (erste Zeile "
           "der Datei \"" + kForumFile + "\").";
}

std::string forumOpenFailedMessage(std::string_view address) {
    return "Die Adresse " + quoted(address) + " konnte nicht im Browser geöffnet werden.";
}

}  // namespace help
