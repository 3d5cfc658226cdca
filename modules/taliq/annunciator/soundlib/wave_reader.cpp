// The wave-file reader: RIFF WAVE through buffered multimedia file I/O.
#include "modules/taliq/annunciator/soundlib/wave_reader.h"

#include <cstring>

constexpr FOURCC wave_form = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC format_chunk = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC data_chunk = mmioFOURCC('d', 'a', 't', 'a');

// An open wave file positioned after its "fmt " chunk.
struct OpenWaveFile {
    HMMIO file;
    MMCKINFO riff;
    WAVEFORMATEX* format;
};

static void wave_close(OpenWaveFile& wave) {
    if (wave.format != nullptr) wave_memory_free(wave.format);
    wave.format = nullptr;
    if (wave.file != nullptr) mmioClose(wave.file, 0);
    wave.file = nullptr;
}

static HMMIO wave_open(const WaveSource& source) {
    if (source.file_name != nullptr) return mmioOpenA(source.file_name, nullptr, MMIO_ALLOCBUF | MMIO_READ);
    MMIOINFO memory{};
    memory.fccIOProc = FOURCC_MEM;
    memory.pchBuffer = source.bytes;
    memory.cchBuffer = source.size;
    return mmioOpenA(nullptr, &memory, MMIO_READ);
}

// Opens the file, checks RIFF/WAVE and reads the "fmt " chunk into a fresh
// format block. On failure the file is closed and nothing is left allocated.
static int wave_open_format(const WaveSource& source, OpenWaveFile& wave) {
    wave = {};
    wave.file = wave_open(source);
    if (wave.file == nullptr) return wave_error_cannot_open;

    int result = 0;
    MMCKINFO format_info{};
    PCMWAVEFORMAT pcm{};
    WORD extra = 0;
    if (mmioDescend(wave.file, &wave.riff, nullptr, 0) != MMSYSERR_NOERROR || wave.riff.ckid != FOURCC_RIFF ||
        wave.riff.fccType != wave_form) {
        result = wave_error_not_wave;
    } else if (format_info.ckid = format_chunk;
               mmioDescend(wave.file, &format_info, &wave.riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR ||
               format_info.cksize < sizeof(PCMWAVEFORMAT)) {
        result = wave_error_not_wave;
    } else if (mmioRead(wave.file, reinterpret_cast<HPSTR>(&pcm), sizeof pcm) != sizeof pcm) {
        result = wave_error_short_read;
    } else if (pcm.wf.wFormatTag != WAVE_FORMAT_PCM &&
               mmioRead(wave.file, reinterpret_cast<HPSTR>(&extra), sizeof extra) != sizeof extra) {
        result = wave_error_short_read;
    } else if (wave.format = static_cast<WAVEFORMATEX*>(wave_memory_alloc(sizeof(WAVEFORMATEX) + extra, false));
               wave.format == nullptr) {
        result = wave_error_out_of_memory;
    } else {
        std::memcpy(wave.format, &pcm, sizeof pcm);
        wave.format->cbSize = extra;
        char* extra_bytes = reinterpret_cast<char*>(wave.format) + sizeof(WAVEFORMATEX);
        if (extra > 0 && mmioRead(wave.file, extra_bytes, extra) != extra) {
            result = wave_error_not_wave;
        } else {
            mmioAscend(wave.file, &format_info, 0);
        }
    }
    if (result != 0) wave_close(wave);
    return result;
}

// Finds the "data" chunk from the start of the RIFF form's chunks.
static int wave_find_data(OpenWaveFile& wave, MMCKINFO& data) {
    if (mmioSeek(wave.file, static_cast<LONG>(wave.riff.dwDataOffset + sizeof(FOURCC)), SEEK_SET) == -1) {
        return wave_error_not_wave;
    }
    data = {};
    data.ckid = data_chunk;
    return mmioDescend(wave.file, &data, &wave.riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR ? 0 : wave_error_not_wave;
}

// Reads `size` bytes of the current chunk byte by byte through the file's I/O
// buffer, refilling it whenever it is used up.
static int wave_read_data(HMMIO file, BYTE* out, std::uint32_t size) {
    MMIOINFO info{};
    if (const MMRESULT result = mmioGetInfo(file, &info, 0); result != MMSYSERR_NOERROR) {
        return static_cast<int>(result);
    }
    for (std::uint32_t i = 0; i < size; ++i) {
        if (info.pchNext == info.pchEndRead) {
            if (const MMRESULT result = mmioAdvance(file, &info, MMIO_READ); result != MMSYSERR_NOERROR) {
                return static_cast<int>(result);
            }
            if (info.pchNext == info.pchEndRead) return wave_error_data_ended;
        }
        out[i] = static_cast<BYTE>(*info.pchNext++);
    }
    if (const MMRESULT result = mmioSetInfo(file, &info, 0); result != MMSYSERR_NOERROR) {
        return static_cast<int>(result);
    }
    return 0;
}

void* wave_memory_alloc(std::uint32_t bytes, bool zeroed) {
    HGLOBAL memory = GlobalAlloc(zeroed ? GHND : GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return nullptr;
    void* block = GlobalLock(memory);
    if (block == nullptr) GlobalFree(memory);
    return block;
}

void wave_memory_free(void* block) {
    if (block == nullptr) return;
    HGLOBAL memory = GlobalHandle(block);
    GlobalUnlock(memory);
    GlobalFree(memory);
}

bool wave_is_pcm(const WaveSource& source) {
    OpenWaveFile wave;
    if (wave_open_format(source, wave) != 0) return false;
    const bool pcm = wave.format->wFormatTag == WAVE_FORMAT_PCM;
    wave_close(wave);
    return pcm;
}

int wave_read(const WaveSource& source, WAVEFORMATEX** format, BYTE** data, std::uint32_t* data_size) {
    *format = nullptr;
    *data = nullptr;
    *data_size = 0;
    OpenWaveFile wave;
    if (const int result = wave_open_format(source, wave); result != 0) return result;

    MMCKINFO chunk{};
    int result = wave_find_data(wave, chunk);
    BYTE* bytes = nullptr;
    if (result == 0) {
        bytes = static_cast<BYTE*>(wave_memory_alloc(chunk.cksize, false));
        if (bytes == nullptr) result = wave_error_out_of_memory;
    }
    if (result == 0) result = wave_read_data(wave.file, bytes, chunk.cksize);
    if (result != 0) {
        wave_memory_free(bytes);
        wave_close(wave);
        return result;
    }
    *format = wave.format;
    *data = bytes;
    *data_size = chunk.cksize;
    wave.format = nullptr;
    wave_close(wave);
    return 0;
}
