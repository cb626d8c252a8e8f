// The progress thread of CProgressMeter: it loads the interface, follows
// each listed job while it is the interface's current job, keeps the job
// record, holds the job while a wait reason is set and delivers the
// window's job commands.
#include "monitor/core/progress/progress_meter.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "monitor/core/progress/kelvor_types.h"
#include "monitor/core/progress/nvma_client.h"
#include "monitor/core/progress/wait_reason.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

using Lock = common::ScopedLock;

// A text of the interface into a record field: read through a buffer of
// the read size, bounded by the size reported, at most the field's length
// less one, always terminated.
// `text` holds kProgressTextChars characters.
bool ReadText(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t id, wchar_t* text) {
  wchar_t buffer[kProgressTextReadBytes / sizeof(wchar_t)] = {};
  uint32_t size = 0;
  // Clearing the whole field supplies the terminator for the copy below and leaves an empty text
  // when the read fails.
  std::memset(text, 0, kProgressTextChars * sizeof(wchar_t));
  if (!client.NVMA_GetJobInfo(handle, job, id, buffer, kProgressTextReadBytes, &size)) return false;
  // The reported size is in bytes: 14 bytes allow 7 characters. The copy still ends earlier at a
  // null.
  const size_t available = std::min<size_t>(size / sizeof(wchar_t), kProgressTextChars - 1);
  for (size_t i = 0; i < available && buffer[i] != 0; ++i) text[i] = buffer[i];
  return true;
}

// On failure `value` keeps what the caller put there; callers start it at 0 and rely on that.
bool ReadWord(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t id, uint32_t& value) {
  uint32_t size = 0;
  uint32_t data = 0;
  if (!client.NVMA_GetJobInfo(handle, job, id, &data, sizeof(data), &size)) return false;
  value = data;
  return true;
}

// Fills both words or neither, as the interface writes to a local pair first.
bool ReadPair(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t id, uint32_t (&pair)[2]) {
  uint32_t size = 0;
  uint32_t data[2] = {};
  if (!client.NVMA_GetJobInfo(handle, job, id, data, sizeof(data), &size)) return false;
  pair[0] = data[0];
  pair[1] = data[1];
  return true;
}

bool ReadPaperCodes(CNvmaClient& client, uint32_t handle, uint32_t job, uint16_t (&codes)[3]) {
  uint32_t size = 0;
  uint16_t data[3] = {};
  if (!client.NVMA_GetJobInfo(handle, job, NVM_JOBINFO_PAPER, data, sizeof(data), &size)) return false;
  std::memcpy(codes, data, sizeof(codes));
  return true;
}

uint32_t WriteWord(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t id, uint32_t value) {
  return client.NVMA_SetJobInfo(handle, job, id, &value);
}

// Also serves as the list of commands that SendJobCommand passes on unchanged: a null answer means
// that nothing is sent.
const wchar_t* CommandName(uint32_t command) {
  switch (command) {
    case NVM_COMMAND_BKSAVE:
      return L"NVM_COMMAND_BKSAVE";
    case NVM_COMMAND_CONTIN_MSGON:
      return L"NVM_COMMAND_CONTIN_MSGON";
    case NVM_COMMAND_CONTIN_MSGOFF:
      return L"NVM_COMMAND_CONTIN_MSGOFF";
    case NVM_COMMAND_CLSAVE:
      return L"NVM_COMMAND_CLSAVE";
    case NVM_COMMAND_CLCONT_MSGON:
      return L"NVM_COMMAND_CLCONT_MSGON";
    case NVM_COMMAND_CLCONT_MSGOFF:
      return L"NVM_COMMAND_CLCONT_MSGOFF";
    default:
      return nullptr;
  }
}

// The paper texts that go with the paper codes.
struct PaperTexts {
  // Filled outside the lock by ReadPaperTexts, then copied into the record under it by
  // StorePaperTexts.
  wchar_t source[kProgressTextChars] = {};
  wchar_t media[kProgressTextChars] = {};
  wchar_t size[kProgressTextChars] = {};
};

// A text that cannot be read stays empty and does not stop the others; storing the set then
// replaces the record's earlier text with the empty one.
void ReadPaperTexts(CTraceScope& trace, CNvmaClient& client, uint32_t handle, uint32_t job, PaperTexts& texts) {
  const std::pair<uint32_t, wchar_t*> reads[] = {{NVM_JOBINFO_PAPERSOURCE, texts.source},
                                                 {NVM_JOBINFO_MEDIATYPE, texts.media},
                                                 {NVM_JOBINFO_PAPERSIZE, texts.size}};
  for (const auto& read : reads) {
    if (ReadText(client, handle, job, read.first, read.second)) {
      trace.Printf(L"Success to get string from sarfel\n");
    } else {
      trace.Printf(L"Failed to get string from sarfel\n");
    }
  }
  trace.Printf(L"PaperSource = %ls\n", texts.source);
  trace.Printf(L"MediaType = %ls\n", texts.media);
  trace.Printf(L"PaperSize = %ls\n", texts.size);
}

// The caller holds lock_. The lengths are those of the record's fields, so no field may be longer
// than kProgressTextChars characters, or the copy would read past its source.
void StorePaperTexts(ProgressJobInfo& record, const PaperTexts& texts) {
  std::memcpy(record.PaperSource, texts.source, sizeof(record.PaperSource));
  std::memcpy(record.MediaType, texts.media, sizeof(record.MediaType));
  std::memcpy(record.PaperSize, texts.size, sizeof(record.PaperSize));
}

}  // namespace

unsigned __stdcall CProgressMeter::ThreadMain(void* self) {
  static_cast<CProgressMeter*>(self)->ProgressMain();
  return 0;
}

// Runs the thread's whole life: copy the settings, load the interface, follow the jobs, free the
// interface, then mark the list as no longer followed.
void CProgressMeter::ProgressMain() {
  CTraceScope trace(L"CProgressMeter::ProgressMain");
  std::wstring library;
  std::wstring printer;
  std::wstring service;
  uint32_t level;
  uint32_t firstJob;
  {
    // Copied in one go so that the load, which may take long, runs without the lock and with
    // settings that belong together.
    Lock lock(lock_);
    library = library_;
    printer = printer_;
    service = service_;
    level = level_;
    firstJob = firstJobId_;
  }
  auto client = std::make_unique<CNvmaClient>();
  trace.Printf(L"enter : NVMA_Load : ProgressIFName = %ls, PrinterName = %ls, StartWinJobID = 0x%08x, ServiceName = %ls\n",
               library.c_str(), printer.c_str(), firstJob, service.c_str());
  uint32_t loaded = client->NVMA_Load(library, printer, firstJob, service.empty() ? nullptr : service.c_str());
  trace.Printf(L"exit : NVMA_Load : hNvmaInst = %x\n", loaded);
  // Only level 2 has a second chance: the default library is then used at level 1, and FollowJobs
  // must open the interface with that lowered level. A failed load at level 1 is final.
  if (loaded == 0 && level == 2) {
    level = 1;
    loaded = client->NVMA_Load(kDefaultProgressLibrary, printer, firstJob, service.empty() ? nullptr : service.c_str());
    trace.Printf(L"exit : NVMA_Load : hNvmaInst = %x\n", loaded);
  }
  if (loaded == 0) {
    trace.Printf(L"*** Error *** : NVMA_Load : hNvmaInst == NULL\n");
    DeleteOldestJob();
  } else {
    FollowJobs(*client, level);
    trace.Printf(L"enter : NVMA_Free\n");
    client->NVMA_Free(loaded);
    trace.Printf(L"exit : NVMA_Free\n");
  }
  // The client goes before jobsRemaining_ is cleared, so the list counts as followed until this
  // thread is finished with the interface.
  client.reset();
  // No thread follows the list any more: the next AddPMJob starts one.
  Lock lock(lock_);
  jobsRemaining_ = false;
}

// The outer loop opens the interface once per pass; the inner loop then follows one current job
// after another until NVMA_Test fails or the meter stops. Both loops pause between rounds.
void CProgressMeter::FollowJobs(CNvmaClient& client, uint32_t level) {
  CTraceScope trace(nullptr);
  trace.Printf(L"enter : IsJobRemaining\n");
  // IsJobRemaining also drops jobs the spooler no longer knows, so the loop can end even if the
  // interface never opens.
  while (IsJobRemaining() && !Stopping()) {
    std::vector<uint32_t> ids;
    std::wstring printer;
    std::wstring port;
    {
      Lock lock(lock_);
      // A copy of the ids lets NVMA_Open run without the lock while the window changes the list.
      for (const auto& job : jobs_) ids.push_back(job.first);
      printer = printer_;
      port = port_;
    }
    uint32_t handle = 0;
    // Tries the oldest job first and keeps the first handle given: with ids 12 and 15, and 12
    // refused, the interface is opened with 15.
    for (uint32_t id : ids) {
      trace.Printf(L"enter : NVMA_Open : PrinterName = %ls, PortName = %ls, ProgressIFLevel = %d, OpenJobID = 0x%08x\n",
                   printer.c_str(), port.c_str(), static_cast<int>(level), id);
      handle = client.NVMA_Open(printer, port, level, &id, sizeof(id));
      if (handle != 0) break;
    }
    trace.Printf(L"exit : NVMA_Open : m_hProgMeterIF = 0x%x\n", handle);
    if (handle != 0) {
      {
        Lock lock(lock_);
        interfaceHandle_ = handle;
      }
      trace.Printf(L"enter : NVMA_Test\n");
      while (!Stopping() && client.NVMA_Test(handle)) {
        trace.Printf(L"enter : NVMA_GetCurrentJob\n");
        const uint32_t job = client.NVMA_GetCurrentJob(handle);
        trace.Printf(L"exit : NVMA_GetCurrentJob : m_dwJobId = 0x%08x\n", job);
        {
          Lock lock(lock_);
          currentJob_ = job;
        }
        trace.Printf(L"enter : NVMA_GetCurrentJob\n");
        // Stays 0 when the read fails, and 0 matches no list entry below, so an unknown job is
        // passed over and asked for again after the pause.
        uint32_t winJobId = 0;
        if (ReadWord(client, handle, job, NVM_JOBINFO_WINJOBID, winJobId)) {
          trace.Printf(L"exit : NVMA_GetJobInfo : dwWinJobId = 0x%08x\n", winJobId);
        } else {
          trace.Printf(L"*** Error *** : NVMA_GetJobInfo\n");
        }
        bool listed = false;
        {
          Lock lock(lock_);
          for (const auto& entry : jobs_) {
            if (entry.first != winJobId || winJobId == 0) continue;
            listed = true;
            // Reset under the same lock as the match, so no reader sees the previous job's data
            // under the new id. The record stays invalid until ReceiveJobStatus has filled it.
            record_ = ProgressJobInfo{};
            recordValid_ = false;
            record_.dwJobId = entry.first;
            record_.dwParam = entry.second;
            break;
          }
        }
        if (listed) {
          ReadHostInfo(client, handle, job);
          uint32_t word = 0;
          // Comes before CheckWaitReason so that the init message precedes the wait notice. No
          // lock is held here, since the window's thread may need it while it handles the message.
          if (ReadWord(client, handle, job, NVM_JOBINFO_WAITREASON, word) && (word & NVM_WAIT_REMAINPAPER)) {
            SendJobInit();
          }
          trace.Printf(L"CheckWaitReason[1st]\n");
          // An answer of 0 means that the job went away or the meter stops; progress is then not
          // started, but a vanished job still gets its last notice and leaves the list.
          if (CheckWaitReason(client, handle, job, winJobId) == 1) ProgressMeterProc(client, handle, job, winJobId);
          // On a stop the job stays listed and no last notice is posted.
          if (Stopping()) break;
          // The record is already invalid at this point, so GetJobStatus answers 0 to a window
          // that asks on this last notice.
          Notify(WM_PROGRESSIF_STATUS, winJobId);
          RemoveJob(winJobId);
          // Held only to the end of this block; the pause below runs without it.
          Lock lock(lock_);
          currentJob_ = 0;
        }
        Pause(pauses_.longMs);
      }
      trace.Printf(L"Finish : NVMA_Test\n");
      {
        Lock lock(lock_);
        record_ = ProgressJobInfo{};
        recordValid_ = false;
        // A command still queued is dropped with the session, so it cannot reach a job of the next
        // one.
        pending_ = PendingCommand();
      }
      trace.Printf(L"enter : NVMA_Close\n");
      client.NVMA_Close(handle);
      trace.Printf(L"exit : NVMA_Close\n");
      Lock lock(lock_);
      interfaceHandle_ = 0;
      currentJob_ = 0;
    } else {
      trace.Printf(L"*** Error *** : NVMA_Open : m_hProgMeterIF == NULL\n");
    }
    // Also reached after a failed open, which keeps the loop from spinning while no job can be
    // opened.
    Pause(pauses_.longMs);
  }
  trace.Printf(L"Finish : IsJobRemaining\n");
}

// Follows one job between NVMA_StartProgress and NVMA_EndProgress. Each round reads the host
// information, settles wait reasons, refreshes the record, posts a notice and delivers a queued
// command, in that order.
void CProgressMeter::ProgressMeterProc(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId) {
  CTraceScope trace(L"CProgressMeter::ProgressMeterProc");
  trace.Printf(L"dwWinJobId = 0x%08x\n", winJobId);
  trace.Printf(L"m_dwJobId = 0x%08x\n", job);
  trace.Printf(L"enter : NVMA_StartProgress\n");
  client.NVMA_StartProgress(handle, job);
  trace.Printf(L"exit : NVMA_StartProgress\n");
  trace.Printf(L"enter : ReceiveJobInfo\n");
  // The result may be ignored: ReceiveJobStatus reads the paper data each round and the document
  // name as long as it is empty.
  ReceiveJobInfo(client, handle, job, winJobId);
  trace.Printf(L"exit : ReceiveJobInfo\n");
  trace.Printf(L"enter : NVMA_TestJob\n");
  while (client.NVMA_TestJob(handle, job) && !Stopping()) {
    ReadHostInfo(client, handle, job);
    // After 0 the loop condition decides: it ends if the job is gone or a stop was asked for.
    if (CheckWaitReason(client, handle, job, winJobId) == 0) {
      Pause(pauses_.shortMs);
    } else if (ReceiveJobStatus(client, handle, job)) {
      Notify(WM_PROGRESSIF_STATUS, winJobId);
      // With no command queued SendJobCommand answers 1, so a normal round waits longMs (1000 by
      // default). An answer of 0 brings the next round after shortMs, but the command is not sent
      // again.
      Pause(SendJobCommand(client, handle, job, winJobId) ? pauses_.longMs : pauses_.shortMs);
    } else {
      trace.Printf(L"error ReceiveJobStatus\n");
      Pause(pauses_.shortMs);
    }
  }
  trace.Printf(L"finish : NVMA_TestJob\n");
  trace.Printf(L"enter : NVMA_EndProgress\n");
  // Also runs after a stop, as the loop has no other exit, so each start is matched by an end.
  client.NVMA_EndProgress(handle, job);
  trace.Printf(L"exit : NVMA_EndProgress\n");
  Lock lock(lock_);
  recordValid_ = false;
}

void CProgressMeter::ReadHostInfo(CNvmaClient& client, uint32_t handle, uint32_t job) {
  // Read outside the lock (the window's reads never wait for the
  // interface), stored under it only while the same job is followed.
  uint8_t data[kHostInfoReadBytes] = {};
  uint32_t size = 0;
  const bool read = client.NVMA_GetJobInfo(handle, job, NVM_JOBINFO_HOSTINFO, data, sizeof(data), &size) != 0;
  // A failed read leaves the host information and read flag of an earlier round in place.
  if (!read) return;
  Lock lock(lock_);
  if (currentJob_ != job) return;
  std::memcpy(record_.hostInfo, data, kHostInfoBytes);
  // Bytes 32 and 33 form a 16-bit number, low byte first: 0x34, 0x12 gives 0x1234. The upper half
  // of the tail is zero.
  record_.hostInfoTail = static_cast<uint32_t>(data[32]) | static_cast<uint32_t>(data[33]) << 8;
  record_.hostInfoRead = 1;
}

// Makes its reads before taking the lock, then stores what it got, even if only one of the two
// reads worked. The answer is 1 only if both did.
int CProgressMeter::ReceiveJobInfo(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId) {
  CTraceScope trace(nullptr);
  wchar_t document[kProgressTextChars] = {};
  uint16_t codes[3] = {};
  PaperTexts texts;
  const bool haveDocument = ReadText(client, handle, job, NVM_JOBINFO_DOCUMENT, document);
  const bool haveCodes = ReadPaperCodes(client, handle, job, codes);
  if (haveCodes) ReadPaperTexts(trace, client, handle, job, texts);
  {
    Lock lock(lock_);
    record_.dwJobId = winJobId;
    // After a failed read this stores an empty name, which is what makes ReceiveJobStatus ask for
    // it again.
    std::memcpy(record_.szDocument, document, sizeof(record_.szDocument));
    trace.Printf(L"szDocument = %ls\n", record_.szDocument);
    if (haveCodes) {
      std::memcpy(record_.paperCodes, codes, sizeof(codes));
      StorePaperTexts(record_, texts);
    } else {
      std::memset(record_.paperCodes, 0, sizeof(record_.paperCodes));
    }
  }
  const bool ok = haveDocument && haveCodes;
  if (ok) {
    trace.Printf(L"success Doc and Property\n");
  } else {
    trace.Printf(L"error Doc/Property\n");
  }
  return ok ? 1 : 0;
}

// Sheets, progress and job status are required; document, paper and job time are optional. Nothing
// is stored before the required reads have all succeeded, so a failed round leaves the record and
// its valid flag as they were.
int CProgressMeter::ReceiveJobStatus(CNvmaClient& client, uint32_t handle, uint32_t job) {
  CTraceScope trace(nullptr);
  bool documentEmpty;
  {
    Lock lock(lock_);
    documentEmpty = record_.szDocument[0] == 0;
  }
  wchar_t document[kProgressTextChars] = {};
  // The name is read only while the record has none; later rounds keep the first one found.
  const bool haveDocument = documentEmpty && ReadText(client, handle, job, NVM_JOBINFO_DOCUMENT, document);
  uint16_t codes[3] = {};
  PaperTexts texts;
  const bool haveCodes = ReadPaperCodes(client, handle, job, codes);
  if (haveCodes) ReadPaperTexts(trace, client, handle, job, texts);
  uint32_t sheets[2] = {};
  uint32_t progress[2] = {};
  uint32_t jobTime = 0;
  uint32_t status = 0;
  const bool haveSheets = ReadPair(client, handle, job, NVM_JOBINFO_SHEETS, sheets);
  if (!haveSheets) trace.Printf(L"error NVM_JOBINFO_SHEETS\n");
  const bool haveProgress = ReadPair(client, handle, job, NVM_JOBINFO_PROGRESS, progress);
  if (!haveProgress) trace.Printf(L"error NVM_JOBINFO_PROGRESS\n");
  const bool haveTime = ReadWord(client, handle, job, NVM_JOBINFO_JOBTIME, jobTime);
  const bool haveStatus = ReadWord(client, handle, job, NVM_JOBINFO_JOBSTATUS, status);
  if (!haveStatus) trace.Printf(L"error NVM_JOBINFO_JOBSTATUS\n");
  if (!haveSheets || !haveProgress || !haveStatus) return 0;

  Lock lock(lock_);
  if (haveDocument) std::memcpy(record_.szDocument, document, sizeof(record_.szDocument));
  // When the codes cannot be read, the codes and texts of an earlier round stay.
  if (haveCodes) {
    std::memcpy(record_.paperCodes, codes, sizeof(codes));
    StorePaperTexts(record_, texts);
  }
  record_.dwJobStatus = status;
  record_.sheets[0] = sheets[0];
  record_.sheets[1] = sheets[1];
  record_.progress[0] = progress[0];
  record_.progress[1] = progress[1];
  // Tells a job time of 0 from one that could not be read, as both store 0.
  record_.jobTimePresent = haveTime ? 1 : 0;
  record_.jobTime = haveTime ? jobTime : 0;
  // Set under the same lock as the fields, so a reader never finds a half-filled record marked
  // valid.
  recordValid_ = true;
  return 1;
}

// Answers 1 when no wait reason is left and 0 when the job is gone or the meter stops. Reasons
// that need no user are settled first; for the rest it posts one notice and holds the job. The
// interface's word is read once per call, so a reason that arises during the hold is seen by the
// next call.
int CProgressMeter::CheckWaitReason(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId) {
  CTraceScope trace(L"CProgressMeter::CheckWaitReason");
  uint32_t word = 0;
  if (!ReadWord(client, handle, job, NVM_JOBINFO_WAITREASON, word)) {
    trace.Printf(L"WaitReason Not Found\n");
    word = 0;
  }
  if (word != 0) {
    trace.Printf(L"WaitReason Found[1st] : dwWaitFlag = 0x%08x\n", word);
    // The acknowledge bit is answered here and never reaches the window. If it was the only bit,
    // the word becomes 0 and no notice is posted.
    if (word & kWaitReadAck) {
      word &= ~kWaitReadAck;
      WriteWord(client, handle, job, NVM_JOBINFO_WAITREASON, kWaitReadAck);
    }
    uint32_t autoClear;
    {
      Lock lock(lock_);
      // One copy serves the test, the write and the clearing, so a mask changed meanwhile cannot
      // make them disagree.
      autoClear = autoClear_;
    }
    if (word & autoClear) {
      trace.Printf(L"AutoClear : dwAutoClearFlag = 0x%08x\n", autoClear);
      // Writes back only bits that are both set and in the mask: word 0x0A with mask 0x03 writes
      // 0x02 and goes on with 0x08.
      WriteWord(client, handle, job, NVM_JOBINFO_WAITREASON, word & autoClear);
      word &= ~autoClear;
    }
    // Fetched before the notice goes out, so inkSet_ is current by then. If the data cannot be
    // read, the reason is written back to the interface and not reported.
    if (word & kWaitInkSet) {
      trace.Printf(L"Get Inkset data\n");
      InkSetData data{};
      uint32_t size = 0;
      const uint32_t result = client.NVMA_GetJobInfo(handle, job, NVM_JOBINFO_INKSET, &data, sizeof(data), &size);
      trace.Printf(L"Get Inkset data : Result = %d\n", static_cast<int>(result));
      if (result) {
        // The count never reaches past the codes the record holds.
        data.wICNum = static_cast<uint16_t>(std::min<size_t>(data.wICNum, kInkSetCodes));
        trace.Printf(L"data : iSize = %d, m_InkSetID.wICNum = %d\n", static_cast<int>(size),
                     static_cast<int>(data.wICNum));
        for (size_t i = 0; i < kInkSetCodes; ++i) {
          trace.Printf(L"m_InkSetID.wOPIC[%d] = %x\n", static_cast<int>(i), static_cast<unsigned>(data.wOPIC[i]));
        }
        Lock lock(lock_);
        inkSet_ = data;
      } else {
        WriteWord(client, handle, job, NVM_JOBINFO_WAITREASON, kWaitInkSet);
        word &= ~kWaitInkSet;
      }
    }
  }
  if (word != 0) {
    trace.Printf(L"WaitReason Found[2nd] : dwWaitFlag = 0x%08x\n", word);
    {
      Lock lock(lock_);
      // Must be set before the notice is posted, or a quick window would ask for the reason and
      // find none.
      waitWord_ = word;
    }
    trace.Printf(L"PostMessage(WM_PROGRESSIF_WAIT), dwWinJobId = 0x%08x\n", winJobId);
    Notify(WM_PROGRESSIF_WAIT, winJobId);
    // Here `word` is what this thread last acted on and waitWord_ is what the window has left. The
    // hold ends when the window has cleared all bits, the job is gone or the meter stops.
    while (word != 0) {
      trace.Printf(L"WaitReason Found[3rd] : dwWaitFlag = 0x%08x, m_dwJobId = 0x%08x\n", word, job);
      if (!client.NVMA_TestJob(handle, job)) {
        trace.Printf(L"*** Error *** : NVMA_TestJob\n");
        Lock lock(lock_);
        waitWord_ = 0;
        return 0;
      }
      Pause(pauses_.longMs);
      bool commandPending;
      {
        Lock lock(lock_);
        commandPending = pending_.command != NVM_COMMAND_NONE;
      }
      // A queued command takes this round, and bits cleared by the window wait for the next.
      // Delivering it does not end the hold by itself.
      if (commandPending) {
        trace.Printf(L"Sarfel notify command flag on\n");
        SendJobCommand(client, handle, job, winJobId);
      } else {
        trace.Printf(L"Sarfel notify command flag off\n");
        uint32_t stored;
        {
          Lock lock(lock_);
          stored = waitWord_;
        }
        // A difference means that the window has cleared bits: with word 0x0C and 0x04 cleared,
        // stored is 0x08. WaitBitsToWriteBack picks what the interface is told, and the hold goes
        // on for 0x08.
        if (stored != word) {
          const uint32_t back = WaitBitsToWriteBack(word, stored);
          if (back != 0) WriteWord(client, handle, job, NVM_JOBINFO_WAITREASON, back);
          word = stored;
          trace.Printf(L"Remainder WaitReason : dwRemainsReason = 0x%08x\n", word);
        }
      }
      // The remaining reasons are forgotten here without being written back to the interface.
      if (Stopping()) {
        Lock lock(lock_);
        waitWord_ = 0;
        return 0;
      }
    }
    trace.Printf(L"Complete : CheckWaitReason\n");
  }
  Lock lock(lock_);
  waitWord_ = 0;
  return 1;
}

// Delivers the queued command at most once. The result only sets the pause in ProgressMeterProc (1
// long, 0 short); CheckWaitReason ignores it.
int CProgressMeter::SendJobCommand(CNvmaClient& client, uint32_t handle, uint32_t job, uint32_t winJobId) {
  CTraceScope trace(nullptr);
  PendingCommand command;
  {
    Lock lock(lock_);
    command = pending_;
    // Taken and cleared under one lock, so a command queued from now on is kept for the next call
    // instead of being wiped.
    pending_ = PendingCommand();
  }
  // Target 0 fits any job. A command for another job is dropped, not kept: target 7 while job 9 is
  // followed sends nothing.
  if (command.target != 0 && command.target != winJobId) {
    trace.Printf(L"dwTargetJob : 0x%08x, dwWinJobId : 0x%08x\n", command.target, winJobId);
    return 1;
  }
  uint32_t status = 0;
  switch (command.command) {
    case NVM_COMMAND_PAUSE:
      trace.Printf(L"NVM_COMMAND_PAUSE\n");
      if (!ReadWord(client, handle, job, NVM_JOBINFO_JOBSTATUS, status)) return 0;
      // Such a job gets no command and counts as done; one that is already paused answers 0, also
      // without a write.
      if (status & kJobStatusNoPauseResume) return 1;
      if (status & kJobStatusPaused) return 0;
      return WriteWord(client, handle, job, NVM_JOBINFO_COMMAND, NVM_COMMAND_PAUSE) ? 1 : 0;
    case NVM_COMMAND_RESUME:
      trace.Printf(L"NVM_COMMAND_RESUME\n");
      if (!ReadWord(client, handle, job, NVM_JOBINFO_JOBSTATUS, status)) return 0;
      if (status & kJobStatusNoPauseResume) return 1;
      if (status & kJobStatusPaused) {
        return WriteWord(client, handle, job, NVM_JOBINFO_COMMAND, NVM_COMMAND_RESUME) ? 1 : 0;
      }
      return 0;
    case NVM_COMMAND_DELETE: {
      trace.Printf(L"NVM_COMMAND_DELETE\n");
      trace.Printf(L"enter : NVMA_SetJobInfo(NVM_JOBINFO_DELREASON)\n");
      trace.Printf(L"m_dwJobId = 0x%08x, command = 0x%08x\n", job, command.reason);
      // The reason goes first so that the interface has it when the delete arrives. The delete is
      // sent even if this write fails, and it alone decides the result.
      const bool reasonSent = WriteWord(client, handle, job, NVM_JOBINFO_DELREASON, command.reason) != 0;
      trace.Printf(L"exit : NVMA_SetJobInfo(NVM_JOBINFO_DELREASON) : Result %ls\n", reasonSent ? L"TRUE" : L"FALSE");
      trace.Printf(L"enter : NVMA_SetJobInfo(NVM_JOBINFO_COMMAND)\n");
      trace.Printf(L"m_dwJobId = 0x%08x, command = 0x%08x\n", job, command.command);
      const bool sent = WriteWord(client, handle, job, NVM_JOBINFO_COMMAND, NVM_COMMAND_DELETE) != 0;
      trace.Printf(L"exit : NVMA_SetJobInfo(NVM_JOBINFO_COMMAND) : Result %ls\n", sent ? L"TRUE" : L"FALSE");
      return sent ? 1 : 0;
    }
    default:
      // Without a name, as when no command was queued, nothing is written and the answer is 1.
      if (const wchar_t* name = CommandName(command.command)) {
        trace.Printf(L"%ls\n", name);
        return WriteWord(client, handle, job, NVM_JOBINFO_COMMAND, command.command) ? 1 : 0;
      }
      return 1;
  }
}

}  // namespace pellark
