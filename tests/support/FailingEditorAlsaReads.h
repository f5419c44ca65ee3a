#pragma once

namespace BV::Test {

// While one lives, every read of the ALSA sequencer by the editor's own clients fails with EIO,
// as a sequencer that breaks down under a reader fails it. The test program's reads stand in for
// libasound's: a program that makes one takes libasound's snd_seq_event_input for every caller,
// and reads of other clients (the simulated keyboard's) go on to libasound's own.
class FailingEditorAlsaReads {
 public:
  FailingEditorAlsaReads();
  ~FailingEditorAlsaReads();
  FailingEditorAlsaReads(const FailingEditorAlsaReads &) = delete;
  FailingEditorAlsaReads &operator=(const FailingEditorAlsaReads &) = delete;

  // How many reads failed so far.
  static int Failed();
};

}  // namespace BV::Test
