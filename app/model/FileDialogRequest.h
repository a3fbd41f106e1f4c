#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the document asks of a file-selection dialog. The filter keeps the program's own form
// "name|pattern|name|pattern||"; FilterPairs() splits it for a toolkit.
struct FileDialogRequest {
    enum class Mode { kOpen, kSave };
    // What the file is; each kind's dialog opens in the folder its kind used last.
    enum class Kind { kResultFile, kReport };

    Mode mode = Mode::kOpen;
    Kind kind = Kind::kResultFile;
    std::string title;
    std::string filter;
    std::string defaultExtension;  // without the dot
    std::string initialName;       // a name alone, or a path whose folder the dialog opens in
    bool hideReadOnly = true;
    bool confirmOverwrite = false;  // ask before replacing an existing file (saving)

    // (name, pattern) pairs of the filter, in order; an incomplete last pair is dropped.
    std::vector<std::pair<std::string, std::string>> FilterPairs() const {
        std::vector<std::string> parts;
        std::string_view rest = filter;
        while (!rest.empty()) {
            const std::size_t bar = rest.find('|');
            if (bar == std::string_view::npos) {
                parts.emplace_back(rest);
                break;
            }
            parts.emplace_back(rest.substr(0, bar));
            rest.remove_prefix(bar + 1);
        }
        std::vector<std::pair<std::string, std::string>> pairs;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            if (parts[i].empty() && parts[i + 1].empty()) {
                break;
            }
            pairs.emplace_back(parts[i], parts[i + 1]);
        }
        return pairs;
    }
};
