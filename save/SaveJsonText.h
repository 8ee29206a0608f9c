#pragma once
// Writes the save file's JSON text straight into a string: the same bytes as the
// records' ToSaveJSON trees dumped compactly by nlohmann (keys in declaration order,
// UTF-8 kept, invalid UTF-8 replaced), an order of magnitude faster for a large save.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/GridData.h"
#include "model/GridSavedData.h"
#include "model/LocalizedTextData.h"
#include "model/VoiceCommandData.h"

namespace echogrid {

class SaveJsonText {
public:
    explicit SaveJsonText(std::string& out) : out_(out) {}

    // `text` is written as it stands: a key with its quotes and colon, a comma, a brace.
    void Raw(std::string_view text) { out_.append(text); }
    void Int(int32_t value);
    void Bool(bool value) { out_.append(value ? "true" : "false"); }
    void String(std::string_view text);
    void Strings(const std::vector<std::string>& texts);

    template <class T, class Each>
    void List(const std::vector<T>& items, Each each) {
        out_.push_back('[');
        for (size_t i = 0; i < items.size(); ++i) {
            if (i) out_.push_back(',');
            each(items[i]);
        }
        out_.push_back(']');
    }

private:
    std::string& out_;
};

void WriteSaveJSON(SaveJsonText& out, const GridCoordinates& coordinates);
void WriteSaveJSON(SaveJsonText& out, const GridWordData& word);
void WriteSaveJSON(SaveJsonText& out, const GridData& grid);
void WriteSaveJSON(SaveJsonText& out, const GridCellSavedData& cell);
void WriteSaveJSON(SaveJsonText& out, const GridWordSavedData& word);
void WriteSaveJSON(SaveJsonText& out, const GridSavedData& saved);
void WriteSaveJSON(SaveJsonText& out, const VoiceCommandData& command);
void WriteSaveJSON(SaveJsonText& out, const LocalizedTextData& text);

// A list of shared records; an empty slot is written as a default record.
template <class T>
void WriteSaveJSON(SaveJsonText& out, const std::vector<std::shared_ptr<T>>& items) {
    static const T empty{};
    out.List(items, [&](const std::shared_ptr<T>& item) { WriteSaveJSON(out, item ? *item : empty); });
}

}  // namespace echogrid
