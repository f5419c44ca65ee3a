/*
 * Plays a second X client whose connection is used by its own thread alone between the constructor
 * and the join in the destructor. Callers hand closures to that thread through RunOnPeer and wait,
 * while Serve takes turns between this work and the X events. Requests for the selection are
 * answered from mOffer and mText, and a reply to the peer's own request ends in mAnswer. mLock
 * guards this shared state and the work list, but is not held during X calls.
 */
#include "support/ClipboardPeer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace BV::Test {

namespace {

Display *Dpy(void *display) { return static_cast<Display *>(display); }

// A few bytes that stand for an image: nobody decodes them.
constexpr unsigned char kImage[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

// Without a display there is no thread, so a caller must check IsOpen before it asks for any work:
// RunOnPeer would have nobody to wait for.
ClipboardPeer::ClipboardPeer() {
  Display *display = XOpenDisplay(nullptr);
  if (display == nullptr)
    return;
  mDisplay = display;
  mWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  mClipboard = XInternAtom(display, "CLIPBOARD", False);
  mTargets = XInternAtom(display, "TARGETS", False);
  mUtf8 = XInternAtom(display, "UTF8_STRING", False);
  mPng = XInternAtom(display, "image/png", False);
  mProperty = XInternAtom(display, "FERROS_PEER_READ", False);
  XFlush(display);
  // Started last: the thread reads the window and the atoms without a lock, which holds as they no
  // longer change.
  mThread = std::thread([this] { Serve(); });
}

ClipboardPeer::~ClipboardPeer() {
  if (mDisplay == nullptr)
    return;
  {
    std::lock_guard<std::mutex> lock(mLock);
    mStop = true;
  }
  // The thread sees mStop within one turn of its loop. Only after the join may this thread touch
  // the connection.
  mThread.join();
  XDestroyWindow(Dpy(mDisplay), mWindow);
  XCloseDisplay(Dpy(mDisplay));
}

void ClipboardPeer::Serve() {
  Display *display = Dpy(mDisplay);
  for (;;) {
    std::vector<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(mLock);
      if (mStop)
        return;
      // Taken out under the lock but run without it: the items lock mLock themselves, and a
      // std::mutex cannot be locked twice by one thread.
      work.swap(mWork);
    }
    for (const auto &item : work)
      item();
    if (!work.empty()) {
      std::lock_guard<std::mutex> lock(mLock);
      mChanged.notify_all();
    }
    // Xlib may already have read events into its own queue, where poll on the socket would not see
    // them, so they are used up first. XPending also sends buffered requests.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      HandleEvent(&event);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    // New work and mStop do not wake this poll, so its 5 ms bound how long they wait.
    poll(&connection, 1, 5);
  }
}

void ClipboardPeer::RunOnPeer(const std::function<void()> &work) {
  std::unique_lock<std::mutex> lock(mLock);
  bool done = false;
  // Capturing by reference works because the caller stays here until `done` is set. The wait
  // releases mLock, which Serve needs to fetch the item. Calling this from the peer's own thread
  // would wait for ever.
  mWork.push_back([&] {
    work();
    std::lock_guard<std::mutex> doneLock(mLock);
    done = true;
  });
  mChanged.wait(lock, [&] { return done; });
}

void ClipboardPeer::Own(Offer offer, const std::string &text) {
  RunOnPeer([&] {
    Display *display = Dpy(mDisplay);
    XSetSelectionOwner(display, mClipboard, mWindow, CurrentTime);
    // XSetSelectionOwner reports no failure, so the server is asked who owns the selection now. A
    // request that comes in meanwhile is answered only after this work, with the new offer in
    // place.
    const bool owns = XGetSelectionOwner(display, mClipboard) == mWindow;
    std::lock_guard<std::mutex> lock(mLock);
    mOffer = offer;
    mText = text;
    mOwns = owns;
  });
}

bool ClipboardPeer::OwnText(const std::string &utf8) {
  Own(Offer::kText, utf8);
  return OwnsClipboard();
}

bool ClipboardPeer::OwnImage() {
  Own(Offer::kImage, std::string());
  return OwnsClipboard();
}

bool ClipboardPeer::OwnSilently() {
  Own(Offer::kSilent, std::string());
  return OwnsClipboard();
}

bool ClipboardPeer::OwnsClipboard() {
  std::lock_guard<std::mutex> lock(mLock);
  return mOwns;
}

void ClipboardPeer::RequestText() {
  {
    // Cleared before the request goes out, or a quick reply could be wiped.
    std::lock_guard<std::mutex> lock(mLock);
    mAnswered = false;
    mAnswer.reset();
  }
  RunOnPeer([&] { XConvertSelection(Dpy(mDisplay), mClipboard, mUtf8, mProperty, mWindow, CurrentTime); });
}

bool ClipboardPeer::IsAnswered() {
  std::lock_guard<std::mutex> lock(mLock);
  return mAnswered;
}

std::optional<std::string> ClipboardPeer::GetAnswer() {
  std::lock_guard<std::mutex> lock(mLock);
  return mAnswer;
}

void ClipboardPeer::HandleEvent(void *event) {
  XEvent &e = *static_cast<XEvent *>(event);
  if (e.type == SelectionRequest) {
    Answer(&e.xselectionrequest);
  } else if (e.type == SelectionClear && e.xselectionclear.selection == mClipboard) {
    std::lock_guard<std::mutex> lock(mLock);
    mOwns = false;
  } else if (e.type == SelectionNotify && e.xselection.selection == mClipboard) {
    TakeReply(&e.xselection);
  }
}

void ClipboardPeer::Answer(void *request) {
  const XSelectionRequestEvent &asked = *static_cast<XSelectionRequestEvent *>(request);
  Display *display = Dpy(mDisplay);
  Offer offer;
  std::string text;
  {
    std::lock_guard<std::mutex> lock(mLock);
    // Once another client has taken the selection, a late request is refused whatever was offered
    // before.
    offer = mOwns ? mOffer : Offer::kNone;
    text = mText;
  }
  // Sends not even a refusal, so the asking program has to give up by itself.
  if (offer == Offer::kSilent)
    return;
  // An old client names no property: the target is the property then.
  const Atom property = asked.property != None ? asked.property : asked.target;
  bool given = offer != Offer::kNone;
  if (given && asked.target == mTargets) {
    // Xlib takes items of format 32 as longs, the type behind Atom, so the array goes as it is and
    // the count is 2 items, not bytes.
    const Atom targets[] = {static_cast<Atom>(mTargets), static_cast<Atom>(offer == Offer::kText ? mUtf8 : mPng)};
    XChangeProperty(display, asked.requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(targets), 2);
  } else if (offer == Offer::kText && asked.target == mUtf8) {
    XChangeProperty(display, asked.requestor, property, mUtf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text.data()), int(text.size()));
  } else if (offer == Offer::kImage && asked.target == mPng) {
    XChangeProperty(display, asked.requestor, property, mPng, 8, PropModeReplace, kImage, int(sizeof kImage));
  } else {
    given = false;
  }
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = asked.requestor;
  reply.xselection.selection = asked.selection;
  reply.xselection.target = asked.target;
  // A property of None tells the asking client that it was refused; the other fields repeat its
  // request so that it can match the reply.
  reply.xselection.property = given ? property : None;
  reply.xselection.time = asked.time;
  XSendEvent(display, asked.requestor, False, NoEventMask, &reply);
  XFlush(display);
}

void ClipboardPeer::TakeReply(void *notify) {
  const XSelectionEvent &reply = *static_cast<XSelectionEvent *>(notify);
  std::optional<std::string> answer;
  // A refusal leaves the answer empty but still counts as answered below, which is how a caller
  // tells it from no reply yet.
  if (reply.property != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so up to 4 MiB are read. True deletes the property once it
    // has been read to its end.
    if (XGetWindowProperty(Dpy(mDisplay), mWindow, reply.property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
      if (type == mUtf8 && format == 8)
        answer = std::string(reinterpret_cast<const char *>(data), count);
      XFree(data);
    }
  }
  std::lock_guard<std::mutex> lock(mLock);
  mAnswer = answer;
  mAnswered = true;
}

}  // namespace BV::Test
