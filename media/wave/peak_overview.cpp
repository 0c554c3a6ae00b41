/*
 * Keeps a coarse picture of a wave file's level: for each 256 frames the lowest and the highest
 * sample, as one signed byte each. BuildPeakOverview makes it from a sample reader,
 * WritePeakOverview stores it beside the wave file with the extension .OVM, and LoadPeakOverview
 * reads it back. The frame count ties the three together: it fixes the size, and loading and
 * writing both refuse an overview that holds another count.
 */
#include "media/wave/peak_overview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "host/kernel/files.h"
#include "host/kernel/handles.h"

namespace orvandel {
namespace {

constexpr uint32_t kOverviewPiece = 61440;

}  // namespace

std::string OverviewPathFor(const char* wavePath) {
  if (!wavePath) return {};
  size_t n = std::strlen(wavePath);
  // At least one character must stand before the extension.
  if (n < 5) return {};
  const char* ext = wavePath + n - 4;
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (int i = 0; i < 4; ++i) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i]))));
  if (lower != ".wav") return {};
  return std::string(wavePath, n - 4) + ".OVM";
}

Handle LoadPeakOverview(const char* wavePath, int32_t frames) {
  std::string path = OverviewPathFor(wavePath);
  if (path.empty() || frames < 0) return 0;
  host::HANDLE file = host::CreateFile(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                       host::OPEN_EXISTING, 0, 0);
  if (file == host::INVALID_HANDLE_VALUE || file == 0) return 0;
  const uint32_t size = PeakOverviewRef::SizeFor(frames);
  host::DWORD high = 0;
  host::DWORD low = host::GetFileSize(file, &high);
  // The size first: a file of another length is never read.
  if (high != 0 || low != size) {
    host::CloseHandle(file);
    return 0;
  }
  Handle h = NewHandle(size);
  if (!h) {
    host::CloseHandle(file);
    return 0;
  }
  uint32_t done = 0;
  bool complete = true;
  while (done < size && complete) {
    uint32_t piece = std::min(kOverviewPiece, size - done);
    host::DWORD got = 0;
    complete = host::ReadFile(file, HandleBytes(h) + done, piece, &got, nullptr) && got == piece;
    done += got;
  }
  host::CloseHandle(file);
  // A file of the right length is still refused when the frame count stored in it differs.
  if (!complete || PeakOverviewRef(HandleData(h)).Frames() != frames) {
    DisposeHandle(h);
    return 0;
  }
  return h;
}

Handle BuildPeakOverview(int32_t frames, const PeakSampleReader& read, const std::function<void(int32_t)>& failed) {
  if (frames < 0) return 0;
  std::vector<int16_t> values;
  try {
    values.resize(32768);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Cleared, so groups that a failed read leaves out stay at zero.
  Handle h = NewHandleClear(PeakOverviewRef::SizeFor(frames));
  if (!h) return 0;
  int32_t position = 0;
  while (position < frames) {
    // 32768 frames are 128 whole groups, so no group is split between two reads.
    int32_t count = std::min<int32_t>(32768, frames - position);
    int32_t code = read(position, count, values.data());
    if (code != 0) {
      if (failed) failed(code);
      // The part finished so far is still returned; its smaller frame count keeps
      // WritePeakOverview from storing it as an overview of the full length.
      break;
    }
    PeakOverviewRef overview(HandleData(h));  // the handle may have moved
    for (int32_t group = 0; group < count; group += 256) {
      int32_t end = std::min(count, group + 256);
      int16_t low = values[static_cast<size_t>(group)], high = low;
      for (int32_t i = group; i < end; ++i) {
        low = std::min(low, values[static_cast<size_t>(i)]);
        high = std::max(high, values[static_cast<size_t>(i)]);
      }
      // The division brings 16 bits into the range of 8 and cuts towards zero: 32767 gives 127,
      // -32768 gives -128 and -300 gives -1.
      overview.SetPair(static_cast<uint32_t>((position + group) / 256), static_cast<int8_t>(low / 256),
                       static_cast<int8_t>(high / 256));
    }
    position += count;
    overview.SetFrames(position);
  }
  return h;
}

void WritePeakOverview(const char* wavePath, Handle overview, int32_t frames) {
  if (!overview || frames < 0) return;
  std::string path = OverviewPathFor(wavePath);
  if (path.empty()) return;
  const uint32_t size = PeakOverviewRef::SizeFor(frames);
  if (GetHandleSize(overview) < size || PeakOverviewRef(HandleData(overview)).Frames() != frames) return;
  host::HANDLE file = host::CreateReplacementFile(path.c_str());
  if (file == host::INVALID_HANDLE_VALUE || file == 0) return;
  uint32_t done = 0;
  bool ok = true;
  while (done < size && ok) {
    uint32_t piece = std::min(kOverviewPiece, size - done);
    host::DWORD wrote = 0;
    // A short write counts as a failure, so a truncated file is never committed.
    ok = host::WriteFile(file, HandleBytes(overview) + done, piece, &wrote, nullptr) && wrote == piece;
    done += wrote;
  }
  // Closed without a commit, the temporary goes and the old file stays.
  if (ok) host::CommitReplacementFile(file);
  host::CloseHandle(file);
}

}  // namespace orvandel
