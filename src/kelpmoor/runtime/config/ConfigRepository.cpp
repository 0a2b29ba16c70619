/*
 * Loads the game's content files into typed records from a plain folder, a file URL or a packaged
 * archive. LoadAll and LoadAllFromTexts each hand LoadWith a reader for required files and one for
 * optional files; LoadWith fetches each text, has ParseRecord turn it into records and gathers the
 * keys that no record knows. The low-level readers report failure in a RequestResult, which the
 * methods above them turn into a ConfigLoadError or, for an optional file, into false.
 */
#include "kelpmoor/runtime/config/ConfigRepository.h"

#include "platform/RegularFile.h"

#include "kelpmoor/util/JsonFields.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace kelpmoor::runtime::services {

namespace {

using kelpmoor::util::JsonFieldError;
using kelpmoor::util::JsonRecordReader;

std::string StripBom(std::string text) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    // substr cuts its count to the length available, so a text shorter than the mark simply
    // compares unequal. One mark at the very start is removed.
    if (std::string_view(text).substr(0, kBom.size()) == kBom) {
        text.erase(0, kBom.size());
    }
    return text;
}

// The outcome of a request: a body, or the error text the request reported.
struct RequestResult {
    bool success = false;
    std::string body;
    std::string error;
};

std::string PercentDecode(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // Both hex digits must be present: for "%20" at i = 0 the test is 2 < 3, and a space is
        // written. An incomplete or non-hex sequence such as "%4" or "%zz" is kept as it stands.
        // The cast to unsigned char is needed because isxdigit is undefined for negative values.
        if (in[i] == '%' && i + 2 < in.size() &&
            std::isxdigit(static_cast<unsigned char>(in[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(in.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// "file:///a/b" -> "/a/b"; "file://localhost/a" -> "/a".
bool FileUrlToPath(const std::string& url, std::string& path) {
    constexpr std::string_view kPrefix = "file://";
    if (url.rfind(kPrefix, 0) != 0) {
        return false;
    }
    std::string rest = url.substr(kPrefix.size());
    if (rest.rfind("localhost/", 0) == 0) {
        // Removes the nine letters of "localhost" and leaves the slash, which starts the absolute
        // path.
        rest.erase(0, 9);
    }
    path = PercentDecode(rest);
    return true;
}

// Content files are a few hundred kilobytes; anything far larger is not ours.
constexpr size_t kMaxContentFileBytes = 64u * 1024u * 1024u;

RequestResult ReadFileBody(const std::string& path) {
    platform::ReadFileResult read = platform::ReadRegularFile(path, kMaxContentFileBytes);
    if (read.status != platform::ReadFileStatus::Ok) {
        return {false, {}, read.error};
    }
    return {true, std::move(read.text), {}};
}

// True when no entry has this name and also when the name is a link whose target is missing,
// because the second test follows links. A folder or other non-file counts as something.
bool NothingAt(const std::string& path) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ||
           !std::filesystem::exists(path, ec);
}

RequestResult ReadZipEntry(const std::string& archivePath, const std::string& entry) {
    int errorCode = 0;
    // unique_ptr does not call its deleter on null, so a failed open is not closed. The reason for
    // the failure is in errorCode, since there is no archive to ask.
    std::unique_ptr<zip_t, decltype(&zip_close)> archive(
        zip_open(archivePath.c_str(), ZIP_RDONLY, &errorCode), &zip_close);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        RequestResult result{
            false, {}, "Cannot open package " + archivePath + ": " + zip_error_strerror(&error)};
        zip_error_fini(&error);
        return result;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The buffer below is sized from the entry's declared length, so an entry without a known
    // length is reported as not found.
    if (zip_stat(archive.get(), entry.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        return {false, {}, "Not found in package: " + entry};
    }
    // Declared after the archive and so closed before it, on each way out of the function.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen(archive.get(), entry.c_str(), 0), &zip_fclose);
    if (!file) {
        return {false,
                {},
                std::string("Cannot open entry ") + entry + ": " + zip_strerror(archive.get())};
    }
    std::string body(static_cast<size_t>(stat.size), '\0');
    zip_int64_t total = 0;
    // One zip_fread may deliver fewer bytes than asked for, so reads are added up until the
    // declared size is reached.
    while (total < static_cast<zip_int64_t>(body.size())) {
        const zip_int64_t n =
            zip_fread(file.get(), body.data() + total,
                      static_cast<zip_uint64_t>(body.size()) - static_cast<zip_uint64_t>(total));
        if (n < 0) {
            return {false, {}, std::string("Error reading entry ") + entry};
        }
        // An entry that ends before its declared size would otherwise keep this loop running
        // forever. The resize below then cuts the body to the bytes that arrived.
        if (n == 0) {
            break;
        }
        total += n;
    }
    body.resize(static_cast<size_t>(total));
    return {true, std::move(body), {}};
}

// The request behind streaming-asset URLs: "file://" URLs and entries of a packaged archive
// ("jar:file:///…/base.apk!/assets/config/x.json").
RequestResult SendRequest(const std::string& url) {
    constexpr std::string_view kJar = "jar:";
    if (url.rfind(kJar, 0) == 0) {
        const size_t bang = url.find("!/");
        if (bang == std::string::npos) {
            return {false, {}, "Malformed package URL"};
        }
        std::string archivePath;
        if (!FileUrlToPath(url.substr(kJar.size(), bang - kJar.size()), archivePath)) {
            return {false, {}, "Unsupported package location"};
        }
        // Skipping both characters of "!/" leaves "assets/config/x.json" without a leading slash,
        // which is how archives name their entries.
        return ReadZipEntry(archivePath, PercentDecode(url.substr(bang + 2)));
    }
    std::string path;
    if (FileUrlToPath(url, path)) {
        return ReadFileBody(path);
    }
    // A bare path into an archive, without a scheme: "/…/base.apk!/assets/…".
    const size_t bang = url.find("!/");
    if (url.find("://") == std::string::npos && bang != std::string::npos) {
        // A bare path is not a URL, so neither part is percent-decoded.
        return ReadZipEntry(url.substr(0, bang), url.substr(bang + 2));
    }
    return {false, {}, "Unsupported URL scheme"};
}

// Splits a pointer of a content file into the record it lies in and the pointer inside it:
// "/items/3/heal" -> (id of item 3, "/heal"); a pointer outside the items belongs to the root.
std::pair<std::string, std::string> RecordAndField(const nlohmann::json& root,
                                                   const std::string& pointer) {
    constexpr std::string_view kItems = "/items/";
    if (pointer.rfind(kItems, 0) != 0) {
        // "-" marks the root; ParseRecord tests for it when it words its errors.
        return {"-", pointer};
    }
    // For "/items/3/heal" the search starts at 7 and finds the slash at 8, giving index "3" and
    // field "/heal". For "/items/3" there is no further slash: substr then runs to the end of the
    // text, and the field is empty.
    const size_t end = pointer.find('/', kItems.size());
    const std::string index = pointer.substr(kItems.size(), end - kItems.size());
    const std::string field = end == std::string::npos ? std::string() : pointer.substr(end);
    // Fallback name, "#3" for item 3, kept when the item cannot be found or has no non-empty
    // string id.
    std::string id = "#" + index;
    const auto items = root.find("items");
    // With digits only and at most nine of them, stoul below can neither throw nor overflow.
    if (items != root.end() && items->is_array() && !index.empty() &&
        index.find_first_not_of("0123456789") == std::string::npos && index.size() < 10) {
        const size_t i = std::stoul(index);
        if (i < items->size()) {
            const nlohmann::json& item = (*items)[i];
            const auto value = item.is_object() ? item.find("id") : item.end();
            if (item.is_object() && value != item.end() && value->is_string() &&
                !value->get_ref<const std::string&>().empty()) {
                id = value->get<std::string>();
            }
        }
    }
    return {id, field};
}

}  // namespace

ConfigRepository::ConfigRepository(std::string streamingAssetsPath)
    : streamingAssetsPath_(std::move(streamingAssetsPath)) {}

// Takes records that are already built, so the repository counts as loaded without reading a file.
ConfigRepository::ConfigRepository(ConfigData data) : data_(std::move(data)), loaded_(true) {}

std::string ConfigRepository::GetConfigPath(const std::string& fileName) const {
    // URLs and archive paths need forward slashes on each platform, so they are joined by hand;
    // std::filesystem would use the platform's own separator.
    if (RequiresWebRequest(streamingAssetsPath_)) {
        std::string base = streamingAssetsPath_;
        if (!base.empty() && base.back() != '/') {
            base.push_back('/');
        }
        return base + ConfigFolderName + "/" + fileName;
    }
    return (std::filesystem::path(streamingAssetsPath_) / ConfigFolderName / fileName).string();
}

// Decides from the text alone: "://" marks a URL and "!/" a path inside an archive. A file path
// built by GetConfigPath keeps the marker of its folder, so both take the same route.
bool ConfigRepository::RequiresWebRequest(const std::string& path) {
    return path.find("://") != std::string::npos || path.find("!/") != std::string::npos;
}

std::string ConfigRepository::ReadStreamingAssetTextWithWebRequest(const std::string& path) {
    RequestResult result = SendRequest(path);
    if (!result.success) {
        throw ConfigLoadError("Failed to read streaming asset '" + path + "': " + result.error);
    }
    return StripBom(std::move(result.body));
}

std::string ConfigRepository::ReadStreamingAssetText(const std::string& path) {
    if (RequiresWebRequest(path)) {
        return ReadStreamingAssetTextWithWebRequest(path);
    }
    if (NothingAt(path)) {
        throw ConfigLoadError("Could not find file '" + path + "'.");
    }
    // Something that is there but is not a file (a folder, a FIFO) is named as what it is.
    RequestResult result = ReadFileBody(path);
    if (!result.success) {
        throw ConfigLoadError(result.error);
    }
    return StripBom(std::move(result.body));
}

// For a plain path, false means that nothing is there; something that exists but cannot be read
// still throws. For a URL or archive path any failed request gives false, as the result carries
// only an error text and no kind of failure.
bool ConfigRepository::TryReadStreamingAssetText(const std::string& path, std::string& json) {
    json.clear();
    if (RequiresWebRequest(path)) {
        RequestResult result = SendRequest(path);
        if (!result.success) {
            return false;
        }
        json = StripBom(std::move(result.body));
        return true;
    }
    if (NothingAt(path)) {
        return false;
    }
    json = ReadStreamingAssetText(path);
    return true;
}

// Parses one file into a Record and turns both JSON syntax errors and field errors into a
// ConfigLoadError that names the file. With a null unknownKeys, unknown keys are not collected.
template <typename Record>
Record ConfigRepository::ParseRecord(const std::string& text, const std::string& fileName,
                                     std::vector<UnknownConfigKey>* unknownKeys) {
    const std::string failure = "Failed to parse config file: " + fileName;
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Blank text gets the plain message, as the parser's detail would add nothing useful.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
            throw ConfigLoadError(failure);
        }
        throw ConfigLoadError(failure + " (" + e.what() + ")");
    }
    if (!root.is_object()) {
        throw ConfigLoadError(failure);
    }
    std::vector<std::string> unknownPointers;
    Record record{};
    try {
        record = JsonRecordReader::ReadRecord<Record>(root, "", false,
                                                      unknownKeys ? &unknownPointers : nullptr);
    } catch (const JsonFieldError& e) {
        const auto [id, field] = RecordAndField(root, e.Pointer());
        // A fault outside the items has no record to name, so the message gives only the file and
        // the field error.
        if (id == "-") {
            throw ConfigLoadError(failure + " (" + e.what() + ")");
        }
        throw ConfigLoadError(failure + " (record \"" + id + "\": " + e.what() + ")");
    }
    if (unknownKeys != nullptr) {
        for (const std::string& pointer : unknownPointers) {
            // An unknown key at "/items/3/colour" is listed under the file, the id of item 3 and
            // "/colour".
            auto [id, field] = RecordAndField(root, pointer);
            unknownKeys->push_back({fileName, std::move(id), std::move(field)});
        }
    }
    return record;
}

template <typename Reader>
void ConfigRepository::LoadWith(Reader&& read, Reader&& tryRead) {
    // Cleared before the first read and set only after the last file, so an exception on the way
    // leaves the repository marked as not loaded, though files parsed before it have already
    // replaced their part of data_.
    loaded_ = false;
    unknownKeys_.clear();
    using namespace kelpmoor::data;
    // Loads one file whose "items" become the given list. The record type comes from the list's
    // element type, so a new content file needs just its member in data_ and one call below.
    auto collection = [&](const std::string& file, auto& member, bool optional) {
        using List = std::remove_reference_t<decltype(member)>;
        using Item = typename List::value_type;
        std::string text;
        if (optional) {
            if (!tryRead(file, text)) {
                // A missing optional file means an empty list; clearing it also removes records
                // left from an earlier load.
                member.clear();
                return;
            }
        } else {
            read(file, text);
        }
        // The member is assigned only once the whole file has parsed, so a bad file leaves its own
        // list as it was.
        member = ParseRecord<DefinitionCollection<Item>>(text, file, &unknownKeys_).items;
    };
    // Files load in this order and the first failure stops the load, so an error names the first
    // bad file and says nothing about later ones.
    collection("resources.json", data_.resources, false);
    collection("functions.json", data_.functions, false);
    collection("scenes.json", data_.scenes, false);
    collection("jobs.json", data_.jobs, false);
    collection("buildings.json", data_.buildings, false);
    collection("random_events.json", data_.randomEvents, false);
    collection("quests.json", data_.quests, false);
    collection("achievements.json", data_.achievements, false);
    collection("privileges.json", data_.privileges, false);
    collection("exploration_dungeons.json", data_.explorationDungeons, false);
    collection("exploration_rooms.json", data_.explorationRooms, true);
    collection("exploration_events.json", data_.explorationEvents, true);
    // The balance file holds one record at its root instead of a list of items, so it is parsed
    // directly. It is required.
    std::string balance;
    read("balance_global.json", balance);
    data_.globalBalance =
        ParseRecord<GlobalBalanceDefinition>(balance, "balance_global.json", &unknownKeys_);
    loaded_ = true;
}

void ConfigRepository::LoadAll() {
    using Fn = std::function<bool(const std::string&, std::string&)>;
    // LoadWith takes both readers as one template type, and two lambdas have different types, so
    // each is wrapped in the same std::function.
    Fn read = [this](const std::string& file, std::string& text) {
        text = ReadStreamingAssetText(GetConfigPath(file));
        return true;
    };
    Fn tryRead = [this](const std::string& file, std::string& text) {
        return TryReadStreamingAssetText(GetConfigPath(file), text);
    };
    LoadWith(read, tryRead);
}

// Loads from texts already in memory, keyed by bare file name such as "jobs.json". A missing
// required file throws and a missing optional one gives an empty list, as with files on disk;
// names that LoadWith does not ask for are ignored.
void ConfigRepository::LoadAllFromTexts(const std::map<std::string, std::string>& texts) {
    using Fn = std::function<bool(const std::string&, std::string&)>;
    Fn read = [&texts](const std::string& file, std::string& text) {
        auto it = texts.find(file);
        if (it == texts.end()) {
            throw ConfigLoadError("Could not find file '" + file + "'.");
        }
        // StripBom takes its text by value, so the caller's map keeps its own copy unchanged.
        text = StripBom(it->second);
        return true;
    };
    Fn tryRead = [&texts](const std::string& file, std::string& text) {
        auto it = texts.find(file);
        if (it == texts.end()) {
            return false;
        }
        text = StripBom(it->second);
        return true;
    };
    LoadWith(read, tryRead);
}

// The record types parsed outside this file (tools and tests read single files).
template data::GlobalBalanceDefinition ConfigRepository::ParseRecord<data::GlobalBalanceDefinition>(
    const std::string&, const std::string&, std::vector<UnknownConfigKey>*);

}  // namespace kelpmoor::runtime::services
