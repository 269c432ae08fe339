#pragma once

// The jobs of the saved-game service, made only by its entry points. Each
// takes its own copy of the caller's descriptor; the buffers and results
// passed by reference are the caller's and must outlive the job as the
// service's documentation says. The new job is the caller's to delete.

#include <cstdint>

#include "engine/save/save_job.h"

class CSaveDescriptor;
class CSaveListResults;
class paDataBuffer;

// Writes `data` as the save (thread "AsyncSave"), with the metadata file
// first when the descriptor asks for one. Empty data makes a job that is
// error from the start; data equal byte for byte to `previous` one that is
// success from the start; neither writes anything. With `copy` the job keeps
// a private copy of the data and outlives its task; otherwise it reads the
// caller's bytes when it runs.
paSaveJob* paMakeSaveWriteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                              const paDataBuffer& data, const paDataBuffer* previous, bool copy);

// Reads the save into `destination`, at most its size (thread "AsyncLoad").
// With `copy` it reads into a private buffer and copies into the destination
// only on success; otherwise it reads straight into the destination.
paSaveJob* paMakeSaveReadJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                             paDataBuffer& destination, bool copy);

// Saves `data` into the back-up folder (the mount name with "_backup").
paSaveJob* paMakeSaveBackupJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                               const paDataBuffer& data);

// Loads the back-up and writes it back as the main save.
paSaveJob* paMakeSaveRestoreJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor);

// Removes the save's mount folder with everything in it (thread
// "AsyncDelete").
paSaveJob* paMakeSaveDeleteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor);

// Removes every folder under the game's root that holds a save file (thread
// "AsyncDeleteAll").
paSaveJob* paMakeSaveDeleteAllJob(const paSaveJobSetup& setup);

// Appends an item per save of the descriptor to `results`, with the first
// free three-digit index, the space a save needs and the disk's free space
// (thread "AsyncFileList").
paSaveJob* paMakeSaveListJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                             CSaveListResults& results);
