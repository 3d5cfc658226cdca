// Native stand-ins of the multimedia file I/O over real files in the working
// folder (buffered reads, RIFF chunk descent and ascent), the audio
// compression manager's metrics and the global memory calls. Each can be made
// to fail from a test by its Windows name.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "platform/standin/sink.h"
#include "platform/win32.h"

#define STANDIN_API extern "C" __attribute__((visibility("default")))

namespace {

// ---- multimedia files --------------------------------------------------------

// A named file's bytes are read at open, a memory file's are its caller's
// buffer, read in place as Windows does; the I/O buffer holds file bytes
// [buffer_offset, buffer_offset + buffer_end) and the logical position is
// buffer_offset + buffer_next, as in Windows' buffered I/O.
struct MmioFile {
    std::string name;
    std::vector<char> bytes;      // a named file's bytes
    const char* data = nullptr;   // what is read: `bytes`, or a memory file's own buffer in place
    long size = 0;
    std::vector<char> buffer;   // empty: opened without an I/O buffer
    long buffer_offset = 0;
    long buffer_next = 0;
    long buffer_end = 0;
};

std::set<MmioFile*> open_files;
std::string last_opened;

MmioFile* file_of(HMMIO handle) {
    auto* file = reinterpret_cast<MmioFile*>(handle);
    return open_files.count(file) != 0 ? file : nullptr;
}

long position_of(const MmioFile& file) { return file.buffer_offset + file.buffer_next; }

// Moves the logical position and empties the I/O buffer there.
void move_to(MmioFile& file, long position) {
    file.buffer_offset = position;
    file.buffer_next = 0;
    file.buffer_end = 0;
}

long read_bytes(MmioFile& file, char* out, long count) {
    const long position = position_of(file);
    const long available = file.size - position;
    const long n = count < available ? count : (available > 0 ? available : 0);
    if (n > 0) std::memcpy(out, file.data + position, static_cast<std::size_t>(n));
    move_to(file, position + n);
    return n;
}

bool read_fourcc(MmioFile& file, DWORD& value) {
    BYTE raw[4];
    if (read_bytes(file, reinterpret_cast<char*>(raw), 4) != 4) return false;
    value = static_cast<DWORD>(raw[0]) | (static_cast<DWORD>(raw[1]) << 8) | (static_cast<DWORD>(raw[2]) << 16) |
            (static_cast<DWORD>(raw[3]) << 24);
    return true;
}

// Reads the chunk header at the logical position; the position ends at the
// chunk's data, past the form or list type of a RIFF or LIST chunk.
bool read_chunk_header(MmioFile& file, MMCKINFO& chunk) {
    if (!read_fourcc(file, chunk.ckid) || !read_fourcc(file, chunk.cksize)) return false;
    chunk.dwDataOffset = static_cast<DWORD>(position_of(file));
    chunk.fccType = 0;
    chunk.dwFlags = 0;
    if (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) return read_fourcc(file, chunk.fccType);
    return true;
}

long padded_end(const MMCKINFO& chunk) {
    return static_cast<long>(chunk.dwDataOffset) + static_cast<long>(chunk.cksize) + (chunk.cksize & 1);
}

void fill_info(const MmioFile& file, MMIOINFO& info) {
    std::memset(&info, 0, sizeof info);
    info.dwFlags = file.buffer.empty() ? 0 : MMIO_ALLOCBUF;
    info.cchBuffer = static_cast<LONG>(file.buffer.size());
    char* base = file.buffer.empty() ? nullptr : const_cast<char*>(file.buffer.data());
    info.pchBuffer = base;
    info.pchNext = base ? base + file.buffer_next : nullptr;
    info.pchEndRead = base ? base + file.buffer_end : nullptr;
    info.pchEndWrite = info.pchEndRead;
    // Positions are kept wider than the API's 32-bit LONG, which holds any
    // file a module opens.
    info.lBufOffset = static_cast<LONG>(file.buffer_offset);
    info.lDiskOffset = static_cast<LONG>(file.buffer_offset + file.buffer_end);
    info.hmmio = reinterpret_cast<HMMIO>(const_cast<MmioFile*>(&file));
}

// Takes the caller's read position from its copy of the buffer state.
bool take_next_from(MmioFile& file, const MMIOINFO& info) {
    if (file.buffer.empty() || info.pchNext < file.buffer.data() ||
        info.pchNext > file.buffer.data() + file.buffer_end) {
        return false;
    }
    file.buffer_next = static_cast<long>(info.pchNext - file.buffer.data());
    return true;
}

// ---- global memory ------------------------------------------------------------

struct GlobalBlock {
    std::size_t size;
    int locks;
    alignas(16) unsigned char data[1];
};

std::set<GlobalBlock*> live_blocks;

GlobalBlock* block_of(HGLOBAL handle) {
    auto* block = reinterpret_cast<GlobalBlock*>(handle);
    return live_blocks.count(block) != 0 ? block : nullptr;
}

}   // namespace

namespace standin {

MultimediaInUse multimedia_in_use() {
    return {.global_blocks = static_cast<int>(live_blocks.size()), .open_files = static_cast<int>(open_files.size())};
}

const char* last_opened_sound_file() { return last_opened.c_str(); }

}   // namespace standin

// ---- multimedia file I/O --------------------------------------------------------

// A memory file (no name, FOURCC_MEM and the bytes as the buffer) reads the
// caller's bytes as Windows does, through an I/O buffer of the usual size,
// so that its reads take the same paths as a file's.
static HMMIO open_memory_file(const MMIOINFO& info) {
    if (info.pchBuffer == nullptr || info.cchBuffer < 0) return nullptr;
    auto* file = new MmioFile{.name = {}, .data = info.pchBuffer, .size = info.cchBuffer};
    file->buffer.resize(static_cast<std::size_t>(MMIO_DEFAULTBUFFER));
    open_files.insert(file);
    last_opened.clear();
    return reinterpret_cast<HMMIO>(file);
}

STANDIN_API HMMIO WINAPI mmioOpenA(LPSTR file_name, LPMMIOINFO info, DWORD flags) {
    if (standin::fails("mmioOpenA")) return nullptr;
    if ((flags & (MMIO_WRITE | MMIO_READWRITE)) != 0) return nullptr;   // reading is all the panel does
    if (file_name == nullptr && info != nullptr && info->fccIOProc == FOURCC_MEM) return open_memory_file(*info);
    // A missing file cannot be opened.
    if (file_name == nullptr) return nullptr;
    const std::string path = standin::resolve_windows_path(file_name);
    if (path.empty()) return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) return nullptr;
    auto* file = new MmioFile{.name = file_name};
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, stream)) {
        file->bytes.insert(file->bytes.end(), chunk, chunk + n);
    }
    std::fclose(stream);
    file->data = file->bytes.data();
    file->size = static_cast<long>(file->bytes.size());
    if ((flags & MMIO_ALLOCBUF) != 0) {
        const LONG size = info != nullptr && info->cchBuffer > 0 ? info->cchBuffer : MMIO_DEFAULTBUFFER;
        file->buffer.resize(static_cast<std::size_t>(size));
    }
    open_files.insert(file);
    last_opened = file_name;
    return reinterpret_cast<HMMIO>(file);
}

STANDIN_API MMRESULT WINAPI mmioClose(HMMIO handle, UINT) {
    MmioFile* file = file_of(handle);
    if (file == nullptr) return MMSYSERR_INVALHANDLE;
    open_files.erase(file);
    delete file;
    return MMSYSERR_NOERROR;
}

STANDIN_API LONG WINAPI mmioRead(HMMIO handle, HPSTR buffer, LONG bytes) {
    if (standin::fails("mmioRead")) return -1;
    MmioFile* file = file_of(handle);
    if (file == nullptr || buffer == nullptr || bytes < 0) return -1;
    return static_cast<LONG>(read_bytes(*file, buffer, bytes));
}

STANDIN_API LONG WINAPI mmioSeek(HMMIO handle, LONG offset, int origin) {
    if (standin::fails("mmioSeek")) return -1;
    MmioFile* file = file_of(handle);
    if (file == nullptr) return -1;
    long base = 0;
    if (origin == SEEK_CUR)
        base = position_of(*file);
    else if (origin == SEEK_END)
        base = file->size;
    else if (origin != SEEK_SET)
        return -1;
    const long target = base + offset;
    if (target < 0) return -1;
    move_to(*file, target);
    return static_cast<LONG>(target);
}

STANDIN_API MMRESULT WINAPI mmioDescend(HMMIO handle, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags) {
    if (standin::fails("mmioDescend")) return MMIOERR_CANNOTREAD;
    MmioFile* file = file_of(handle);
    if (file == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
    const long limit = parent != nullptr ? padded_end(*parent) : file->size;
    const FOURCC wanted_id = chunk->ckid;
    const FOURCC wanted_type = chunk->fccType;
    for (;;) {
        const long start = position_of(*file);
        MMCKINFO found{};
        if (start + 8 > limit || !read_chunk_header(*file, found)) {
            move_to(*file, start);
            return MMIOERR_CHUNKNOTFOUND;
        }
        bool match = true;
        if ((flags & MMIO_FINDCHUNK) != 0)
            match = found.ckid == wanted_id;
        else if ((flags & MMIO_FINDRIFF) != 0)
            match = found.ckid == FOURCC_RIFF && found.fccType == wanted_type;
        else if ((flags & MMIO_FINDLIST) != 0)
            match = found.ckid == FOURCC_LIST && found.fccType == wanted_type;
        if (match) {
            *chunk = found;
            return MMSYSERR_NOERROR;
        }
        move_to(*file, padded_end(found));
    }
}

STANDIN_API MMRESULT WINAPI mmioAscend(HMMIO handle, LPMMCKINFO chunk, UINT) {
    if (standin::fails("mmioAscend")) return MMIOERR_CANNOTSEEK;
    MmioFile* file = file_of(handle);
    if (file == nullptr || chunk == nullptr) return MMSYSERR_INVALPARAM;
    move_to(*file, padded_end(*chunk));
    return MMSYSERR_NOERROR;
}

STANDIN_API MMRESULT WINAPI mmioGetInfo(HMMIO handle, LPMMIOINFO info, UINT) {
    if (standin::fails("mmioGetInfo")) return MMSYSERR_ERROR;
    MmioFile* file = file_of(handle);
    if (file == nullptr || info == nullptr) return MMSYSERR_INVALPARAM;
    fill_info(*file, *info);
    return MMSYSERR_NOERROR;
}

STANDIN_API MMRESULT WINAPI mmioSetInfo(HMMIO handle, LPCMMIOINFO info, UINT) {
    if (standin::fails("mmioSetInfo")) return MMSYSERR_ERROR;
    MmioFile* file = file_of(handle);
    if (file == nullptr || info == nullptr) return MMSYSERR_INVALPARAM;
    if (file->buffer.empty()) return MMSYSERR_NOERROR;
    return take_next_from(*file, *info) ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

// Refills the I/O buffer from the caller's read position. At the end of the
// file the buffer comes back empty (pchNext == pchEndRead) and the call succeeds.
STANDIN_API MMRESULT WINAPI mmioAdvance(HMMIO handle, LPMMIOINFO info, UINT flags) {
    if (standin::fails("mmioAdvance")) return MMIOERR_CANNOTREAD;
    MmioFile* file = file_of(handle);
    if (file == nullptr) return MMSYSERR_INVALHANDLE;
    if (file->buffer.empty()) return MMIOERR_UNBUFFERED;
    if (flags != MMIO_READ) return MMSYSERR_NOTSUPPORTED;
    if (info != nullptr && !take_next_from(*file, *info)) return MMSYSERR_INVALPARAM;
    const long position = position_of(*file);
    const long available = file->size - position;
    const long size = static_cast<long>(file->buffer.size());
    const long n = available < size ? (available > 0 ? available : 0) : size;
    if (n > 0) std::memcpy(file->buffer.data(), file->data + position, static_cast<std::size_t>(n));
    file->buffer_offset = position;
    file->buffer_next = 0;
    file->buffer_end = n;
    if (info != nullptr) fill_info(*file, *info);
    return MMSYSERR_NOERROR;
}

// ---- audio compression manager ------------------------------------------------

// Only PCM is installed here, so the largest format is a WAVEFORMATEX.
STANDIN_API MMRESULT WINAPI acmMetrics(HACMOBJ, UINT metric, LPVOID value) {
    if (standin::fails("acmMetrics")) return MMSYSERR_ERROR;
    if (value == nullptr) return MMSYSERR_INVALPARAM;
    if (metric != ACM_METRIC_MAX_SIZE_FORMAT) return MMSYSERR_NOTSUPPORTED;
    *static_cast<DWORD*>(value) = sizeof(WAVEFORMATEX);
    return MMSYSERR_NOERROR;
}

// ---- global memory ----------------------------------------------------------------

// A handle is the block itself; GlobalLock gives its data. Memory not asked
// to be zeroed is filled with 0xCD so that code relying on zeroes shows up.
// Like a 32-bit process, the stand-in has no room for very large blocks.
constexpr SIZE_T largest_global_block = 256u << 20;
constexpr SIZE_T largest_filled_bytes = 1u << 20;

STANDIN_API HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
    if (standin::fails("GlobalAlloc") || bytes > largest_global_block) return nullptr;
    void* raw =
        ::operator new (offsetof(GlobalBlock, data) + (bytes > 0 ? bytes : 1), std::align_val_t{16}, std::nothrow);
    if (raw == nullptr) return nullptr;
    auto* block = static_cast<GlobalBlock*>(raw);
    block->size = bytes;
    block->locks = 0;
    if ((flags & GMEM_ZEROINIT) != 0) {
        std::memset(block->data, 0, bytes);
    } else {
        // The fill's first megabyte shows such code; touching every page of
        // a block sized by a damaged file's chunk would only cost time.
        std::memset(block->data, 0xCD, bytes < largest_filled_bytes ? bytes : largest_filled_bytes);
    }
    live_blocks.insert(block);
    return reinterpret_cast<HGLOBAL>(block);
}

STANDIN_API LPVOID WINAPI GlobalLock(HGLOBAL memory) {
    if (standin::fails("GlobalLock")) return nullptr;
    GlobalBlock* block = block_of(memory);
    if (block == nullptr) return nullptr;
    ++block->locks;
    return block->data;
}

STANDIN_API BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
    GlobalBlock* block = block_of(memory);
    if (block == nullptr || block->locks == 0) return FALSE;
    --block->locks;
    return block->locks > 0 ? TRUE : FALSE;
}

STANDIN_API HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
    if (pointer == nullptr) return nullptr;
    const auto* data = static_cast<const unsigned char*>(pointer);
    auto* block = reinterpret_cast<GlobalBlock*>(const_cast<unsigned char*>(data) - offsetof(GlobalBlock, data));
    return live_blocks.count(block) != 0 ? reinterpret_cast<HGLOBAL>(block) : nullptr;
}

// Null on success; the handle back when it is not a live block.
STANDIN_API HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    GlobalBlock* block = block_of(memory);
    if (block == nullptr) return memory;
    live_blocks.erase(block);
    ::operator delete (block, std::align_val_t{16});
    return nullptr;
}
