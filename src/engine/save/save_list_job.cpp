#include "engine/save/save_list_job.h"

#include <cstdint>
#include <cstring>
#include <span>

#include "engine/assets/platform/game_constants.h"
#include "engine/core/io/file_system.h"
#include "engine/core/text/wide_text.h"
#include "engine/save/save_folder_tree.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_list_results.h"
#include "engine/save/save_metadata.h"
#include "engine/save/save_paths.h"
#include "platform/windows/files.h"

namespace {

constexpr int32_t kIndexCount = 1000;
constexpr size_t kIndexDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AreThreeDigits(const char* text) { return IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]); }

int32_t IndexOf(const char* digits) { return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0'); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool EndsWithIgnoringCase(const char* text, const char* ending) {
  const size_t length = strlen(text);
  const size_t endingLength = strlen(ending);
  if (length < endingLength) return false;
  for (size_t i = 0; i < endingLength; ++i) {
    if (LowerAscii(text[length - endingLength + i]) != LowerAscii(ending[i])) return false;
  }
  return true;
}

// Whether the folder `name` (whose start the search pattern already matched
// with the mount name, without case) belongs to the descriptor: the mount
// name, one acceptable extension, then nothing or three digits; or a name
// ending with a non-empty acceptable folder extension.
bool BelongsTo(const CSaveDescriptor& descriptor, const char* name) {
  const size_t length = strlen(name);
  const size_t mountLength = strlen(descriptor.m_mountName.GetText());
  for (const paString& extension : descriptor.m_acceptableExtensions) {
    const size_t stem = mountLength + strlen(extension.GetText());
    if (length == stem) return true;
    if (length == stem + kIndexDigits && AreThreeDigits(name + stem)) return true;
  }
  for (const paString& extension : descriptor.m_acceptableFolderExtensions) {
    const size_t extensionLength = strlen(extension.GetText());
    if (extensionLength > 0 && length >= extensionLength &&
        strcmp(name + length - extensionLength, extension.GetText()) == 0) {
      return true;
    }
  }
  return false;
}

// The index a folder name takes from the numbered names a new save may use:
// the mount name exactly, then three digits; -1 for any other name.
int32_t NumberedIndex(const char* mountName, const char* name) {
  const size_t mountLength = strlen(mountName);
  if (strlen(name) != mountLength + kIndexDigits || strncmp(name, mountName, mountLength) != 0) return -1;
  return AreThreeDigits(name + mountLength) ? IndexOf(name + mountLength) : -1;
}

// What one folder's metadata file says, the descriptor's own texts where it
// says nothing.
struct FolderMetadata {
  paSaveMetadata record;
  bool read = false;
  bool incorrectVersion = false;
};

void ReadFolderMetadata(CFileSystem& files, const CSaveDescriptor& descriptor, const char* folder,
                        FolderMetadata& out) {
  out.record = paSaveMetadata{descriptor.m_utc,    descriptor.m_privateData, descriptor.m_title,
                              descriptor.m_subTitle, descriptor.m_description, descriptor.m_version};
  paFixedString path;
  if (!paSaveJoinName(folder, kSaveMetadataName, kSaveExtension, path)) return;
  CFile* file = files.Open(path.GetText(), false, kFileModeRead);
  if (!file) return;
  const paSaveVersions versions{descriptor.m_version,
                                std::span<const uint32_t>(descriptor.m_acceptableVersions.GetData(),
                                                          static_cast<size_t>(descriptor.m_acceptableVersions.GetCount()))};
  paErrorInfo error;
  out.read = paSaveReadMetadata(*file, versions, out.record, error);
  out.incorrectVersion = !out.read && error.errorCode == paErrorCodeValue(EErrorCode::SAVE_INCORRECT_VERSION);
  // A file opened for reading has nothing to lose when its close fails.
  static_cast<void>(file->Close());
}

// Appends an item per save file of the folder; false when the list cannot
// grow.
bool ListFolder(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                const char* root, const char* name, CSaveListResults& results, bool (&usedIndices)[kIndexCount]) {
  paFixedString folder;
  if (!paSaveJoinListedName(root, name, folder)) return true;
  FolderMetadata metadata;
  ReadFolderMetadata(*setup.files, descriptor, folder.GetText(), metadata);

  const char* fileName = descriptor.m_fileName.GetText();
  paFixedString pattern;
  const bool patterned = *fileName ? paSaveJoinName(folder.GetText(), fileName, "*", pattern)
                                   : paSaveJoinListedName(folder.GetText(), "*", pattern);
  paErrorInfo error;
  paSaveFolderSearch search;
  // A folder that cannot be searched yields nothing.
  if (!patterned || !search.Begin(pattern.GetText(), error)) return true;
  const paString mountName = paString::FromCString(name);
  const int32_t index = NumberedIndex(descriptor.m_mountName.GetText(), name);
  while (search.Next()) {
    // Only the folder's own files: a link leads elsewhere.
    if (search.IsFolder() || search.IsLink() || !EndsWithIgnoringCase(search.GetName(), kSaveExtension)) continue;
    CSaveListItemDescriptor* item = results.AppendItem();
    if (!item) return false;
    paFixedString subFileName;
    subFileName.Assign(search.GetName());
    subFileName.ReplaceAll(kSaveExtension, "");
    item->m_mountName = mountName;
    item->m_subFileName = subFileName.ToString();
    item->m_incorrectVersion = metadata.incorrectVersion;
    item->m_title = metadata.record.title;
    item->m_subTitle = metadata.record.subTitle;
    item->m_description = metadata.record.description;
    item->m_privateData = metadata.record.privateData;
    item->m_version = static_cast<int32_t>(metadata.record.version);
    item->m_utc = metadata.record.utc;
    item->m_valid = metadata.read && paSaveListFits(search.GetSize(), sizeLimit);
    if (index >= 0) usedIndices[index] = true;
  }
  return true;
}

}  // namespace

paSaveListJob::paSaveListJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                             CSaveListResults& results)
    : paSaveThreadJob(setup, "AsyncFileList", ETaskStatus::Busy, false),
      m_descriptor(descriptor),
      m_sizeLimit(sizeLimit),
      m_results(results) {}

paSaveListJob::~paSaveListJob() { JoinThread(); }

void paSaveListJob::Run() { paSaveAsyncList(GetSetup(), m_descriptor, m_sizeLimit, m_results, m_lastError); }

int64_t paSaveFreeSpaceKB(const char* folder) {
  char16_t wide[platform::kMaxPath + 2];
  uint64_t bytes = 0;
  if (!folder || !paUtf8ToWideName(wide, platform::kMaxPath + 2, folder) ||
      !platform::GetDiskFreeSpace(wide, &bytes)) {
    return INT64_MAX;
  }
  return static_cast<int64_t>(bytes >> 10);
}

void paSaveAsyncList(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                     CSaveListResults& results, paErrorInfo& error) {
  error = {};
  paFixedString root;
  if (!paSaveRootFolder(setup.productName.GetText(), nullptr, root, error)) return;

  // The mount name and the file name start search patterns: a wildcard or a
  // separator in them would reach other folders than the save's.
  const char* mountName = descriptor.m_mountName.GetText();
  const char* fileName = descriptor.m_fileName.GetText();
  const bool searchable = paSaveIsValidName(mountName) && (!*fileName || paSaveIsValidName(fileName));
  bool usedIndices[kIndexCount] = {};
  paFixedString pattern;
  paSaveFolderSearch search;
  paErrorInfo searchError;
  // A root that cannot be searched lists nothing.
  if (searchable && paSaveJoinName(root.GetText(), mountName, "*", pattern) &&
      search.Begin(pattern.GetText(), searchError)) {
    while (search.Next()) {
      if (!search.IsFolder() || !BelongsTo(descriptor, search.GetName())) continue;
      if (!ListFolder(setup, descriptor, sizeLimit, root.GetText(), search.GetName(), results, usedIndices)) {
        error = paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY);
        return;
      }
    }
  }

  for (int32_t i = 0; i < kIndexCount; ++i) {
    if (usedIndices[i]) continue;
    paFixedString digits;
    digits.Format("%03d", i);
    results.m_firstUnusedIndex = digits.ToString();
    break;
  }
  results.m_requiredSpaceKB = static_cast<int64_t>(static_cast<uint32_t>(descriptor.m_maxSaveSize) >> 10);
  results.m_freeSpaceKB = paSaveFreeSpaceKB(root.GetText());
}

paSaveJob* paMakeSaveListJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                             CSaveListResults& results) {
  return new paSaveListJob(setup, descriptor, sizeLimit, results);
}
