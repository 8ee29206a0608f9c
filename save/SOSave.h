#pragma once
// The save container: a settings object that knows its file, reads itself from it
// and writes itself to it, with hooks around each step. Files go through the
// platform's files interface (platform::Services::Current().files).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace echogrid {

class SaveJsonText;

class SOSave {
public:
    enum class LoadMode : int32_t { NewGame = 0, LoadFromProject = 1, LoadFromFile = 2 };
    enum class SaveMode : int32_t { DontSave = 0, SaveToProject = 1, SaveToFile = 2 };

    SOSave() = default;
    SOSave(const SOSave&) = default;
    SOSave& operator=(const SOSave&) = default;
    virtual ~SOSave() = default;

    // Stored fields, in this order.
    LoadMode loadMode = LoadMode::LoadFromFile;
    SaveMode saveMode = SaveMode::SaveToFile;
    std::string saveFilename;
    // Not stored: kept across ResetSave by PreserveBeforeReset / RestoreAfterReset.
    LoadMode loadModeBackup = LoadMode::LoadFromFile;
    SaveMode saveModeBackup = SaveMode::SaveToFile;
    std::string saveFilenameBackup;

    const std::string& Filename() const { return saveFilename; }
    // The data folder, "//", then the file name.
    virtual std::string Path() const;
    // Nothing consults it: the file is written in clear.
    virtual bool Encrypt() const { return true; }
    virtual bool AutoLoad() const { return true; }

    // OnInitialize, then (AutoLoad) LoadFromFile and OnAfterLoad. Once per launch.
    void Initialize();
    void Load();
    void Load(LoadMode mode);
    // OnBeforeSave, then the whole record to the file. False (and an error line) when
    // the file could not be written; the previous file is then left whole.
    bool Save();
    bool Save(SaveMode mode);

    // Copies the stored fields of a freshly built record over this one.
    virtual void ResetSave();
    // Overwrites every stored field that the JSON text holds and leaves the others.
    // All or nothing: on a failure nothing changes and `error` says why.
    virtual bool Deserialize(std::string_view data, std::string* error = nullptr);
    // OnBeforeSerialize, then the record as compact JSON, keys in declaration order.
    virtual std::string Serialize();
    // Logs "Error while loading <file>: <error>".
    virtual void OnLoadError(const std::string& error);
    virtual void OnInitialize() {}
    virtual void OnFirstLoad() {}
    virtual void OnAfterDeserialize() {}
    virtual void OnBeforeSerialize() {}
    virtual void OnAfterLoad() {}
    virtual void OnBeforeSave() {}
    virtual void PreserveBeforeReset();
    virtual void RestoreAfterReset();

    // The file steps. A missing file reads nothing. An unreadable one is reported,
    // moved aside as "<file>.unreadable-<UTC time>" so no later save can overwrite it,
    // and the record keeps its values.
    bool SaveToFile();
    void LoadFromFile();

    // The stored fields as a JSON object (base class first, declaration order).
    nlohmann::ordered_json ToStoredJSON() const;
    // Overwrites the stored fields that `in` holds; all or nothing (settings assets
    // give a save its first values this way).
    bool FromStoredJSON(const nlohmann::ordered_json& in, std::string* error = nullptr) {
        return ReadStoredFields(in, error);
    }
    // True after an unreadable file could not be kept aside: saving is refused for
    // the rest of the run so that the file is never overwritten.
    bool SavingBlocked() const { return savingBlocked_; }
    // The name the last unreadable file was moved to; empty when none.
    const std::string& LastUnreadableCopy() const { return lastUnreadableCopy_; }

protected:
    // Concrete saves append their fields (each after a comma) after calling the base.
    virtual void WriteStoredFields(SaveJsonText& out) const;
    // All or nothing; the base reads its own three fields.
    virtual bool ReadStoredFields(const nlohmann::ordered_json& in, std::string* error);
    // A record of the same concrete class with its construction values.
    virtual std::unique_ptr<SOSave> CreateFresh() const = 0;

    bool ReadBaseFields(const nlohmann::ordered_json& in, std::string* error);

private:
    // Appends the JSON text of the stored fields to `out`.
    void AppendStoredText(std::string& out) const;
    void KeepUnreadableFile(const std::string& path, const std::string* bytes);

    mutable size_t lastTextSize_ = 0;
    // Kept between saves: a large save then reuses its pages instead of faulting in new ones.
    std::string saveBuffer_;
    bool savingBlocked_ = false;
    std::string lastUnreadableCopy_;
};

}  // namespace echogrid
