/*
 * Supplies ref-counted helpers for notification tests: a payload, a distributor and a client whose
 * destruction or calls a test can watch from outside. They are made through static Create
 * functions that return an owning RCPtr, and their constructors and destructors are protected, so
 * references alone decide their lifetime. The counters and the log are raw pointers to the test's
 * own variables, which must outlive the objects that write to them.
 */
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"

namespace notificationtest {

using BV::LNotification;
using BV::LNotificationDistributor;
using BV::LNotificationReceiver;
using BV::RCPtr;

// A payload that counts its destruction.
class Payload : public virtual BV::LRefCountedObject {
public:
  static RCPtr<Payload> Create(int value, std::atomic<int> *destroyed = nullptr) {
    return RCPtr<Payload>(new Payload(value, destroyed));
  }
  const int mValue;

protected:
  Payload(int value, std::atomic<int> *destroyed) : mValue(value), mDestroyed(destroyed) {}
  ~Payload() override {
    if (mDestroyed)
      ++*mDestroyed;
  }

private:
  std::atomic<int> *mDestroyed;
};

// A distributor that drops its clients when only their registrations hold it, as owners do, and
// counts its destruction.
class Distributor : public LNotificationDistributor {
public:
  static RCPtr<Distributor> Create(std::atomic<int> *destroyed = nullptr) {
    return RCPtr<Distributor>(new Distributor(destroyed));
  }
  // Dropping the registrations releases the clients that nothing else holds; the base class then
  // does its own part and supplies the result.
  BVRESULT ReleaseInternalReferences() override {
    RemoveAllClients();
    return LRefCountedObject::ReleaseInternalReferences();
  }

protected:
  explicit Distributor(std::atomic<int> *destroyed) : mDestroyed(destroyed) {}
  ~Distributor() override {
    if (mDestroyed)
      ++*mDestroyed;
  }

private:
  std::atomic<int> *mDestroyed;
};

// A client that writes its name into a log (single-threaded tests), counts its calls and runs
// the test's action for each notification it receives.
class Receiver : public BV::LNotificationClient {
public:
  using Action = std::function<void(Receiver &self, const RCPtr<LNotificationDistributor> &sender,
                                    const RCPtr<LNotification> &notification)>;

  static RCPtr<Receiver> Create(std::string name, std::vector<std::string> *log = nullptr,
                                std::atomic<int> *destroyed = nullptr) {
    return RCPtr<Receiver>(new Receiver(std::move(name), log, destroyed));
  }

  BVRESULT OnNotification(const RCPtr<LNotificationDistributor> &sender,
                          const RCPtr<LNotification> &notification) override {
    // The call is counted and logged before the action runs, so an action that reads mCalls or the
    // log already finds the current notification there.
    ++mCalls;
    if (mLog)
      mLog->push_back(mName);
    // Calling an empty std::function would throw std::bad_function_call, so a receiver without an
    // action only counts and logs.
    if (mAction)
      mAction(*this, sender, notification);
    return S_OK;
  }

  const std::string mName;
  Action mAction;
  // Atomic so that notifications arriving on several threads are all counted; the vector behind
  // mLog has no such protection.
  std::atomic<int> mCalls{0};

protected:
  Receiver(std::string name, std::vector<std::string> *log, std::atomic<int> *destroyed)
      : mName(std::move(name)), mLog(log), mDestroyed(destroyed) {}
  ~Receiver() override {
    if (mDestroyed)
      ++*mDestroyed;
  }

private:
  std::vector<std::string> *mLog;
  std::atomic<int> *mDestroyed;
};

// Joins a log into "a,b,c".
inline std::string Joined(const std::vector<std::string> &log) {
  std::string text;
  // The comma depends on the text so far being non-empty: "a" and "b" give "a", then "a,b". An
  // empty log gives an empty string.
  for (const std::string &item : log)
    text += (text.empty() ? "" : ",") + item;
  return text;
}

}  // namespace notificationtest
