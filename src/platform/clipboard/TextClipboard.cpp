#include "platform/clipboard/TextClipboard.h"

#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/CallbackGuard.h"
#include "platform/window/WindowSystem.h"

namespace BV::Platform {

namespace {

// The target that marks an object only this program holds; it carries no data.
constexpr const char *kMarkerTarget = "application/x-ferros-editor-object";
constexpr const char *kUtf8Target = "UTF8_STRING";

// What one write put on the clipboard. GTK tells a write's clear function when the clipboard
// stops holding it; each write has an offer of its own, so that the clear of the one before
// comes even when this program writes again.
struct Offer {
  uint64_t id = 0;
  ClipboardOwner *owner = nullptr;
  bool marker = false;
  std::string text;
};

// One read of another program's clipboard, waited for in a nested loop. Given up after the
// timeout, it is left to GTK's answer, which always comes, to free it.
struct PendingRead {
  GMainLoop *loop = nullptr;
  bool answered = false;
  bool timedOut = false;
  bool abandoned = false;
  bool found = false;
  std::string text;
  std::vector<std::string> targets;
};

struct ClipboardState {
  GtkClipboard *clipboard = nullptr;
  Offer *current = nullptr;  // the offer the clipboard holds now; null when another program owns it
  uint64_t offers = 0;       // offers made so far
  uint64_t lastCleared = 0;  // the id of the offer cleared last
  uint32_t sequence = 0;
  uint32_t readTimeoutMs = TextClipboard::kDefaultReadTimeoutMs;
  bool reading = false;
  // The targets of another program's clipboard, learnt once per change.
  bool targetsKnown = false;
  uint32_t targetsSequence = 0;
  bool offersText = false;
  bool offersUtf8 = false;
};

ClipboardState &State() {
  static auto *state = new ClipboardState;
  return *state;
}

void OnOwnerChange(GtkClipboard *, GdkEvent *, gpointer) { ++State().sequence; }

GtkClipboard *Clipboard() {
  ClipboardState &state = State();
  if (state.clipboard == nullptr && WindowSystem::IsInitialized()) {
    state.clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    g_signal_connect(state.clipboard, "owner-change", G_CALLBACK(OnOwnerChange), nullptr);
  }
  return state.clipboard;
}

void ProvideOffer(GtkClipboard *, GtkSelectionData *data, guint, gpointer offer) {
  const Offer &offered = *static_cast<const Offer *>(offer);
  if (!offered.marker) gtk_selection_data_set_text(data, offered.text.data(), int(offered.text.size()));
}

void ClearOffer(GtkClipboard *, gpointer offer) {
  Offer *cleared = static_cast<Offer *>(offer);
  ClipboardState &state = State();
  if (state.current == cleared) state.current = nullptr;
  state.lastCleared = cleared->id;
  if (cleared->owner != nullptr) GuardCallback("clipboard lost", [&] { cleared->owner->OnDestroyClipboard(); });
  delete cleared;
}

bool Take(Offer *offer, GtkTargetEntry *targets, int targetCount) {
  ClipboardState &state = State();
  offer->id = ++state.offers;
  const bool taken =
      gtk_clipboard_set_with_data(Clipboard(), targets, guint(targetCount), ProvideOffer, ClearOffer, offer);
  ++state.sequence;
  if (taken)
    state.current = offer;
  else if (state.lastCleared != offer->id)  // GTK clears an offer it refuses only sometimes
    delete offer;
  return taken;
}

// The text as valid UTF-8, up to its first zero byte.
std::string ValidText(const char *bytes, size_t length) {
  std::string_view text(bytes, length);
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return std::string();
  gchar *valid = g_utf8_make_valid(text.data(), gssize(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

gboolean GiveUp(gpointer read) {
  PendingRead *pending = static_cast<PendingRead *>(read);
  pending->timedOut = true;
  g_main_loop_quit(pending->loop);
  return G_SOURCE_REMOVE;
}

// Called with GTK's answer: the read's loop ends, or the given-up read is freed.
PendingRead *Answer(gpointer read) {
  PendingRead *pending = static_cast<PendingRead *>(read);
  if (pending->abandoned) {
    delete pending;
    return nullptr;
  }
  pending->answered = true;
  g_main_loop_quit(pending->loop);
  return pending;
}

void OnTargets(GtkClipboard *, GdkAtom *atoms, gint count, gpointer read) {
  PendingRead *pending = Answer(read);
  if (pending == nullptr) return;
  for (gint i = 0; i < count; ++i) {
    gchar *name = gdk_atom_name(atoms[i]);
    pending->targets.emplace_back(name);
    g_free(name);
  }
  pending->found = count > 0;
}

void OnUtf8(GtkClipboard *, GtkSelectionData *data, gpointer read) {
  PendingRead *pending = Answer(read);
  if (pending == nullptr) return;
  const int length = gtk_selection_data_get_length(data);
  if (length < 0) return;
  pending->text = ValidText(reinterpret_cast<const char *>(gtk_selection_data_get_data(data)), size_t(length));
  pending->found = true;
}

void OnText(GtkClipboard *, const gchar *text, gpointer read) {
  PendingRead *pending = Answer(read);
  if (pending == nullptr || text == nullptr) return;
  pending->text = ValidText(text, strlen(text));
  pending->found = true;
}

// Starts a request and waits for its answer in a nested loop, at most the read timeout; whether
// the answer came. Reads do not nest: one asked for while another waits gets no answer.
template <class Request>
bool Wait(PendingRead &result, Request &&request) {
  ClipboardState &state = State();
  if (state.reading) return false;
  state.reading = true;
  auto *pending = new PendingRead;
  pending->loop = g_main_loop_new(nullptr, FALSE);
  request(pending);
  if (!pending->answered) {
    const guint timeout = g_timeout_add(state.readTimeoutMs, GiveUp, pending);
    g_main_loop_run(pending->loop);
    if (!pending->timedOut) g_source_remove(timeout);
  }
  state.reading = false;
  g_main_loop_unref(pending->loop);
  pending->loop = nullptr;
  if (!pending->answered) {
    pending->abandoned = true;
    return false;
  }
  result = std::move(*pending);
  delete pending;
  return true;
}

// Learns the targets of another program's clipboard once per change.
void LearnTargets() {
  ClipboardState &state = State();
  if (state.targetsKnown && state.targetsSequence == state.sequence) return;
  const uint32_t sequence = state.sequence;
  PendingRead read;
  const bool answered = Wait(read, [](PendingRead *pending) {
    gtk_clipboard_request_targets(Clipboard(), OnTargets, pending);
  });
  state.offersText = false;
  state.offersUtf8 = false;
  for (const std::string &target : read.targets) {
    GdkAtom atom = gdk_atom_intern(target.c_str(), FALSE);
    state.offersText = state.offersText || gtk_targets_include_text(&atom, 1);
    state.offersUtf8 = state.offersUtf8 || target == kUtf8Target;
  }
  // Targets that did not come in time are asked for again next time.
  state.targetsKnown = answered;
  state.targetsSequence = sequence;
}

}  // namespace

bool TextClipboard::IsAvailable() { return Clipboard() != nullptr; }

bool TextClipboard::SetText(ClipboardOwner *owner, std::string_view utf8Text) {
  if (!IsAvailable()) return false;
  GtkTargetList *list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add_text_targets(list, 0);
  gint count = 0;
  GtkTargetEntry *targets = gtk_target_table_new_from_list(list, &count);
  gtk_target_list_unref(list);
  auto *offer = new Offer{0, owner, false, ValidText(utf8Text.data(), utf8Text.size())};
  const bool taken = Take(offer, targets, count);
  gtk_target_table_free(targets, count);
  // The text stays with a clipboard manager, if one runs, when the program ends.
  if (taken) gtk_clipboard_set_can_store(Clipboard(), nullptr, 0);
  return taken;
}

bool TextClipboard::SetMarker(ClipboardOwner *owner) {
  if (!IsAvailable()) return false;
  GtkTargetEntry target{const_cast<gchar *>(kMarkerTarget), 0, 0};
  return Take(new Offer{0, owner, true, std::string()}, &target, 1);
}

void TextClipboard::ForgetOwner(const ClipboardOwner *owner) {
  Offer *current = State().current;
  if (current != nullptr && current->owner == owner) current->owner = nullptr;
}

bool TextClipboard::HasText() {
  if (!IsAvailable()) return false;
  const Offer *current = State().current;
  if (current != nullptr) return !current->marker;
  LearnTargets();
  return State().offersText;
}

bool TextClipboard::HasMarker() {
  const Offer *current = State().current;
  return current != nullptr && current->marker;
}

bool TextClipboard::IsOwned() { return State().current != nullptr; }

bool TextClipboard::ReadText(std::string &utf8Text) {
  utf8Text.clear();
  if (!HasText()) return false;
  const Offer *current = State().current;
  if (current != nullptr) {
    utf8Text = current->text;
    return true;
  }
  PendingRead read;
  if (State().offersUtf8)
    Wait(read, [](PendingRead *pending) {
      gtk_clipboard_request_contents(Clipboard(), gdk_atom_intern_static_string(kUtf8Target), OnUtf8, pending);
    });
  else
    Wait(read, [](PendingRead *pending) { gtk_clipboard_request_text(Clipboard(), OnText, pending); });
  if (read.found) utf8Text = std::move(read.text);
  return read.found;
}

uint32_t TextClipboard::GetSequenceNumber() { return State().sequence; }

void TextClipboard::SetReadTimeout(uint32_t milliseconds) { State().readTimeoutMs = milliseconds; }

void TextClipboard::StoreForClipboardManager() {
  const Offer *current = State().current;
  if (current != nullptr && !current->marker) gtk_clipboard_store(Clipboard());
}

}  // namespace BV::Platform
