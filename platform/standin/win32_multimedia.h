// Our declarations of the Windows multimedia file I/O, the audio compression
// manager's metrics and the global memory calls, for the native build. Names,
// layouts and constant values as Windows defines them; only what the panel uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/standin/sink.h"
#include "platform/standin/win32_base.h"

using SIZE_T = std::size_t;
using HPSTR = char*;
using LPCVOID = const void*;
using LPDWORD = DWORD*;
using MMRESULT = UINT;
using FOURCC = DWORD;

// The handle types under windows.h's own names.
// NOLINTBEGIN(bugprone-reserved-identifier)
struct HMMIO__;
using HMMIO = HMMIO__*;
struct HACMOBJ__;
using HACMOBJ = HACMOBJ__*;
struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;
// NOLINTEND(bugprone-reserved-identifier)

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return static_cast<FOURCC>(static_cast<BYTE>(a)) | (static_cast<FOURCC>(static_cast<BYTE>(b)) << 8) |
           (static_cast<FOURCC>(static_cast<BYTE>(c)) << 16) | (static_cast<FOURCC>(static_cast<BYTE>(d)) << 24);
}

constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
constexpr FOURCC FOURCC_MEM = mmioFOURCC('M', 'E', 'M', ' ');   // a memory file: the caller's bytes are the file

// ---- results ---------------------------------------------------------------

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

constexpr MMRESULT MMIOERR_BASE = 256;
constexpr MMRESULT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;
constexpr MMRESULT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;
constexpr MMRESULT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;
constexpr MMRESULT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;
constexpr MMRESULT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;

// ---- multimedia file I/O ---------------------------------------------------

constexpr DWORD MMIO_READ = 0x0;
constexpr DWORD MMIO_WRITE = 0x1;
constexpr DWORD MMIO_READWRITE = 0x2;
constexpr DWORD MMIO_ALLOCBUF = 0x10000;
constexpr UINT MMIO_FINDCHUNK = 0x10;
constexpr UINT MMIO_FINDRIFF = 0x20;
constexpr UINT MMIO_FINDLIST = 0x40;
constexpr LONG MMIO_DEFAULTBUFFER = 8192;

// mmioSeek origins: SEEK_SET, SEEK_CUR and SEEK_END of <cstdio>, the same values as on Windows.

struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;       // form type of a RIFF chunk, list type of a LIST chunk
    DWORD dwDataOffset;   // file offset of the chunk's data (of the form type for RIFF and LIST)
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;

struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    void* pIOProc;   // custom I/O procedure; none in this panel
    UINT wErrorRet;
    void* htask;
    LONG cchBuffer;     // size of the I/O buffer
    HPSTR pchBuffer;    // start of the I/O buffer
    HPSTR pchNext;      // next byte to read or write in the buffer
    HPSTR pchEndRead;   // one past the last valid byte read into the buffer
    HPSTR pchEndWrite;
    LONG lBufOffset;    // file offset of the buffer's start
    LONG lDiskOffset;   // file offset of the next disk read
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;
using LPCMMIOINFO = const MMIOINFO*;

// ---- wave format -----------------------------------------------------------

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMAT {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
};

struct PCMWAVEFORMAT {
    WAVEFORMAT wf;
    WORD wBitsPerSample;
};

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;   // bytes of extra format information after this field
};
#pragma pack(pop)
static_assert(sizeof(PCMWAVEFORMAT) == 16 && sizeof(WAVEFORMATEX) == 18);
using LPWAVEFORMATEX = WAVEFORMATEX*;

// ---- audio compression manager ----------------------------------------------

constexpr UINT ACM_METRIC_MAX_SIZE_FORMAT = 50;

// ---- global memory -----------------------------------------------------------

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

extern "C" {
HMMIO WINAPI mmioOpenA(LPSTR file_name, LPMMIOINFO info, DWORD flags);
MMRESULT WINAPI mmioClose(HMMIO file, UINT flags);
LONG WINAPI mmioRead(HMMIO file, HPSTR buffer, LONG bytes);
LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin);
MMRESULT WINAPI mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO* parent, UINT flags);
MMRESULT WINAPI mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
MMRESULT WINAPI mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT flags);
MMRESULT WINAPI mmioSetInfo(HMMIO file, LPCMMIOINFO info, UINT flags);
MMRESULT WINAPI mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags);

MMRESULT WINAPI acmMetrics(HACMOBJ object, UINT metric, LPVOID value);

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID WINAPI GlobalLock(HGLOBAL memory);
BOOL WINAPI GlobalUnlock(HGLOBAL memory);
HGLOBAL WINAPI GlobalHandle(LPCVOID pointer);
HGLOBAL WINAPI GlobalFree(HGLOBAL memory);
}

namespace standin {

// What the multimedia stand-in holds right now, so that a test can see that
// nothing is left behind after a failed or closed sound.
struct MultimediaInUse {
    int global_blocks;   // allocated and not freed
    int open_files;      // opened with mmioOpenA and not closed
};
STANDIN_EXPORT MultimediaInUse multimedia_in_use();

// The name, as the module gave it, of the last file mmioOpenA opened: the
// DirectSound stand-in tags the buffers it creates with it, since a wave file
// is read just before its buffer is made. Internal to the stand-in library.
const char* last_opened_sound_file();

}   // namespace standin
