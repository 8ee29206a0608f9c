#include "save/SOSave.h"

#include <chrono>
#include <ctime>

#include "engine/Log.h"
#include "model/JsonRead.h"
#include "platform/Services.h"
#include "save/SaveEnvelope.h"
#include "save/SaveJsonText.h"

namespace echogrid {

namespace {

platform::IFileSystem* Files() { return platform::Services::Current().files; }

// The stamp resolves to one second, so two calls can give the same text; KeepUnreadableFile adds a
// number when that happens.
std::string UtcStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

bool Refuse(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::string SOSave::Path() const {
    auto* files = Files();
    return (files ? files->DataFolder() : std::string()) + "//" + saveFilename;
}

void SOSave::Initialize() {
    OnInitialize();
    if (AutoLoad()) {
        LoadFromFile();
        OnAfterLoad();
    }
}

void SOSave::Load() {
    LoadFromFile();
    OnAfterLoad();
}

// The mode given here only steers this call and isn't stored in loadMode. LoadFromProject leaves
// the values as they are, and OnAfterLoad runs in every case, even after a failed load.
void SOSave::Load(LoadMode mode) {
    switch (mode) {
        case LoadMode::LoadFromFile: LoadFromFile(); break;
        case LoadMode::NewGame: ResetSave(); break;
        case LoadMode::LoadFromProject: break;
    }
    OnAfterLoad();
}

bool SOSave::Save() {
    OnBeforeSave();
    return SaveToFile();
}

bool SOSave::Save(SaveMode mode) {
    OnBeforeSave();
    // The other modes count as success without touching the file, though OnBeforeSave has already
    // run.
    return mode == SaveMode::SaveToFile ? SaveToFile() : true;
}

// Works through the stored JSON form, so members outside it keep their values. The file name and
// both modes are stored fields and get replaced too: a caller that wants to keep them calls
// PreserveBeforeReset before and RestoreAfterReset after.
void SOSave::ResetSave() {
    const auto fresh = CreateFresh();
    std::string error;
    if (!ReadStoredFields(fresh->ToStoredJSON(), &error)) engine::Log::Error("Error while resetting " + saveFilename + ": " + error);
}

// Syntax, then the root type, then the fields are checked, and OnAfterDeserialize runs only once
// all three have passed.
bool SOSave::Deserialize(std::string_view data, std::string* error) {
    nlohmann::ordered_json root;
    try {
        root = nlohmann::ordered_json::parse(data.begin(), data.end());
    } catch (const nlohmann::json::exception& e) {
        return Refuse(error, std::string("bad JSON: ") + e.what());
    }
    if (!root.is_object()) return Refuse(error, std::string("the JSON text is ") + root.type_name() + ", not an object");
    if (!ReadStoredFields(root, error)) return false;
    OnAfterDeserialize();
    return true;
}

std::string SOSave::Serialize() {
    OnBeforeSerialize();
    std::string text;
    AppendStoredText(text);
    return text;
}

void SOSave::AppendStoredText(std::string& out) const {
    // Reserves the size of the previous text plus an eighth, so 8000 bytes last time reserve 9000
    // now and a slowly growing save seldom reallocates.
    out.reserve(out.size() + lastTextSize_ + lastTextSize_ / 8);
    const size_t start = out.size();
    SaveJsonText writer(out);
    writer.Raw("{");
    WriteStoredFields(writer);
    writer.Raw("}");
    lastTextSize_ = out.size() - start;
}

void SOSave::OnLoadError(const std::string& error) {
    engine::Log::Error("Error while loading " + saveFilename + ": " + error);
}

void SOSave::PreserveBeforeReset() {
    loadModeBackup = loadMode;
    saveModeBackup = saveMode;
    saveFilenameBackup = saveFilename;
}

void SOSave::RestoreAfterReset() {
    loadMode = loadModeBackup;
    saveMode = saveModeBackup;
    saveFilename = saveFilenameBackup;
}

// Goes through the text so that WriteStoredFields stays the single list of stored fields. Unlike
// Serialize, it doesn't run OnBeforeSerialize.
nlohmann::ordered_json SOSave::ToStoredJSON() const {
    std::string text;
    AppendStoredText(text);
    return nlohmann::ordered_json::parse(text);
}

void SOSave::WriteStoredFields(SaveJsonText& out) const {
    out.Raw("\"loadMode\":");
    out.Int(static_cast<int32_t>(loadMode));
    out.Raw(",\"saveMode\":");
    out.Int(static_cast<int32_t>(saveMode));
    out.Raw(",\"saveFilename\":");
    out.String(saveFilename);
}

bool SOSave::ReadStoredFields(const nlohmann::ordered_json& in, std::string* error) {
    return ReadBaseFields(in, error);
}

// Reads into copies and commits at the end, so a bad saveFilename can't leave a new loadMode
// behind. Success commits at once: an override of ReadStoredFields that has fields of its own must
// check them before calling this to stay all or nothing.
bool SOSave::ReadBaseFields(const nlohmann::ordered_json& in, std::string* error) {
    auto load = loadMode;
    auto save = saveMode;
    auto name = saveFilename;
    std::string why;
    if (!json_detail::ReadEnum(in, "loadMode", load, why) || !json_detail::ReadEnum(in, "saveMode", save, why) ||
        !json_detail::ReadText(in, "saveFilename", name, why))
        return Refuse(error, why);
    loadMode = load;
    saveMode = save;
    saveFilename = std::move(name);
    return true;
}

// Writes through AppendStoredText rather than Serialize, which is why it calls OnBeforeSerialize
// itself. An override of Serialize has no effect on the file.
bool SOSave::SaveToFile() {
    auto* files = Files();
    if (!files) {
        engine::Log::Error("Error while saving " + saveFilename + ": no file system installed");
        return false;
    }
    if (savingBlocked_) {
        engine::Log::Error("Save of " + saveFilename +
                           " refused: the unreadable file in its place could not be kept aside");
        return false;
    }
    if (saveFilename.empty()) {
        engine::Log::Error("Error while saving: the save has no file name");
        return false;
    }
    const std::string path = Path();
    // The text is written after room for the envelope's prefix, which goes in front
    // once the length is known: no copy of the text.
    OnBeforeSerialize();
    std::string& stream = saveBuffer_;
    stream.assign(SaveEnvelope::kMaxPrefixSize, '\0');
    AppendStoredText(stream);
    // Must come before the end record is appended, since the size passed here is that of the text
    // alone. A text of 300 bytes gives start 3, and the erase below drops those 3 unused bytes.
    const size_t start = SaveEnvelope::WritePrefixBefore(stream.data(), stream.size() - SaveEnvelope::kMaxPrefixSize);
    stream.push_back(static_cast<char>(SaveEnvelope::kEndRecord));
    stream.erase(0, start);
    // Temporary file, sync, rename: a failed or interrupted save leaves the old file whole.
    auto result = files->WriteFileAtomic(path, stream);
    if (!result) {
        engine::Log::Error("Error while saving " + saveFilename + ": " + result.error);
        return false;
    }
    return true;
}

void SOSave::LoadFromFile() {
    auto* files = Files();
    if (!files) {
        OnLoadError("no file system installed");
        return;
    }
    // Fixed before Deserialize, which can change saveFilename, so the file set aside is the one
    // that was read.
    const std::string path = Path();
    auto read = files->ReadFile(path);
    if (!read) {
        // No file means a first run: no error, and the record keeps its values.
        if (read.notFound) return;
        OnLoadError(read.error);
        // There are no bytes to copy here, so only the rename can keep the file.
        KeepUnreadableFile(path, nullptr);
        return;
    }
    auto envelope = SaveEnvelope::Unwrap(read.contents);
    std::string error;
    if (!envelope.ok) error = envelope.error;
    const std::string ownName = saveFilename;
    // envelope.text is a view into read.contents, so read has to stay alive and unchanged until
    // the parse is done.
    if (envelope.ok && Deserialize(envelope.text, &error)) {
        // The file name is where this save lives, not data: taking another one from
        // the file would split reads from writes.
        if (saveFilename != ownName) {
            engine::Log::Warning("Save file " + ownName + " names itself \"" + saveFilename + "\"; kept " + ownName);
            saveFilename = ownName;
        }
        return;
    }
    OnLoadError(error);
    KeepUnreadableFile(path, &read.contents);
}

void SOSave::KeepUnreadableFile(const std::string& path, const std::string* bytes) {
    auto* files = Files();
    const std::string aside = platform::FreePath(*files, path + ".unreadable-" + UtcStamp());

    auto moved = files->Rename(path, aside);
    if (!moved && bytes) moved = files->WriteFileAtomic(aside, *bytes);
    if (moved) {
        lastUnreadableCopy_ = aside;
        engine::Log::Warning("Unreadable save " + path + " kept as " + aside + "; starting as a first run");
        return;
    }
    savingBlocked_ = true;
    engine::Log::Error("Unreadable save " + path + " could not be kept aside (" + moved.error +
                       "); saving is disabled for this run so that it is not overwritten");
}

}  // namespace echogrid
