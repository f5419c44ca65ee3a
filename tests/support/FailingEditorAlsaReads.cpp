/*
 * Defines snd_seq_event_input in the test program itself, failing the editor's reads while
 * gFailing is above zero and passing the others on.
 */
#include "support/FailingEditorAlsaReads.h"

#include <atomic>
#include <cerrno>

#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include "platform/midi/MidiDeviceNames.h"

namespace {

// A count, not a flag: with two objects alive, the end of one leaves 1 and reads still fail.
std::atomic<int> gFailing{0};
// Never set back, so a test compares the count before and after.
std::atomic<int> gFailed{0};

bool IsEditorsClient(snd_seq_t *seq) {
  snd_seq_client_info_t *info;
  snd_seq_client_info_alloca(&info);
  return snd_seq_get_client_info(seq, info) >= 0 &&
         BV::Platform::IsOwnMidiClientName(snd_seq_client_info_get_name(info));
}

}  // namespace

// Takes libasound's place for the whole test program (see the header).
extern "C" int snd_seq_event_input(snd_seq_t *seq, snd_seq_event_t **event) {
  using Input = int (*)(snd_seq_t *, snd_seq_event_t **);
  // RTLD_NEXT searches past this definition; a call by name would come back here.
  static const auto real = reinterpret_cast<Input>(dlsym(RTLD_NEXT, "snd_seq_event_input"));
  if (gFailing > 0 && IsEditorsClient(seq)) {
    ++gFailed;
    return -EIO;
  }
  return real(seq, event);
}

namespace BV::Test {

FailingEditorAlsaReads::FailingEditorAlsaReads() { ++gFailing; }

FailingEditorAlsaReads::~FailingEditorAlsaReads() { --gFailing; }

int FailingEditorAlsaReads::Failed() { return gFailed; }

}  // namespace BV::Test
