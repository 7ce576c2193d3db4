// The sizes that set the engine's pace and its memory, in one place. Each
// was measured on the sets of bench/run; change them only with its figures.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varn::tuning {

// A large file's data moves in blocks of this size, from a few reused
// buffers (block_count of them per stage); the archive is read and written
// through buffers of the same size.
inline constexpr std::size_t block_size = std::size_t{1} << 20;
inline constexpr int block_count = 4;

// Files up to this size move whole, in one piece: read by the archive
// writer's helper, or handed to an extraction lane with their data.
inline constexpr std::uint64_t small_file = std::uint64_t{256} << 10;

// Small files handed from the caller to a helper at a time: open files when
// packing (fewer under a low descriptor limit), files with their data when
// unpacking, up to extract_batch_bytes.
inline constexpr std::size_t create_batch_files = 16;
// Where the system can tell a read that would wait, packing reads runs of
// small files on two threads in turn: at most run_files files and run_bytes
// bytes (by the walk's sizes) a run, whose records may take up to
// run_piece_limit bytes when its files grew since.
inline constexpr std::size_t run_files = 64;
inline constexpr std::uint64_t run_bytes = std::uint64_t{128} << 10;
inline constexpr std::size_t run_piece_limit = std::size_t{512} << 10;
inline constexpr std::size_t extract_batch_files = 32;
inline constexpr std::size_t extract_batch_bytes = std::size_t{1} << 20;
// Batches that may wait for one extraction lane. The files of a folder go to
// one lane while any of them waits, so the caller must be able to queue a
// whole folder's files there and go on to the next folders, for the other
// lanes to have work meanwhile.
inline constexpr std::size_t extract_lane_batches = 4;

// When the packing helper finds a small file not in the cache, the next this
// many small files are read ahead; warm, none is, for the call would only
// add a system call per file.
inline constexpr std::uint64_t read_ahead_files = 256;

// The walk keeps the handles of up to deep_folders_kept folders that hold
// files and lie at least deep_folder_levels below the source, so that
// packing opens their files from there instead of opening every folder on
// the way down again (under wine each open costs more the deeper it is).
inline constexpr std::size_t deep_folders_kept = 16;
inline constexpr std::size_t deep_folder_levels = 32;

// Files an extraction may have written ahead of the first one not yet in
// place.
inline constexpr std::uint64_t extract_ahead = 4096;

// The archive is handed to the disk's writeback in steps of this size, and
// space is set aside for at most preallocate_limit bytes of it at once.
inline constexpr std::uint64_t writeback_step = std::uint64_t{32} << 20;
inline constexpr std::uint64_t preallocate_limit = std::uint64_t{256} << 20;

}  // namespace varn::tuning
