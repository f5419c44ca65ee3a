#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "framework/core/DebugLog.h"
#include "framework/core/Exception.h"
#include "framework/core/Mutex.h"
#include "framework/core/RCPtr.h"
#include "framework/core/RefCountedObject.h"
#include "framework/core/Result.h"
#include "framework/core/TypeName.h"
#include "framework/notification/Notification.h"
#include "framework/notification/NotificationClient.h"
#include "framework/notification/NotificationDistributor.h"
#include "framework/notification/NotificationReceiver.h"

namespace BV {

// The key of a handler entry: the sending distributor (null for notifications handed over
// without a sender) and the id. Ordered by source pointer, then id pointer.
struct Receivable {
  LNotificationDistributor *mSource;
  NotificationID mID;

  bool operator<(const Receivable &other) const {
    if (mSource != other.mSource)
      return std::less<const LNotificationDistributor *>()(mSource, other.mSource);
    return std::less<NotificationID>()(mID, other.mID);
  }
};

// Binds (sender, id) pairs to member functions of the owner T, a notification client. The owner
// creates it, forwards its OnNotification to Dispatch and, in its Unsubscribe, calls the
// handler's Unsubscribe before LNotificationClient::Unsubscribe. The table may be changed on one
// thread while another dispatches; the member function runs with no lock held.
template <class T>
class LNotificationHandler : public virtual LRefCountedObject {
public:
  using MemberFunction = BVRESULT (T::*)(const RCPtr<LNotificationDistributor> &sender,
                                         const RCPtr<LNotification> &notification);

  static RCPtr<LNotificationHandler> Create(T *owner) { return RCPtr<LNotificationHandler>(new LNotificationHandler(owner)); }

  // Subscribes the owner at `source` and binds `function` to (source, id); an entry that exists
  // already keeps its function (the registration's flags are still replaced). The user value is
  // kept with the entry. E_INVALIDARG for a null source, E_FAIL when the name has no id, else 0.
  BVRESULT Subscribe(MemberFunction function, const RCPtr<LNotificationDistributor> &source, const char16_t *name,
                     int32_t flags = 0) {
    return Subscribe(function, 0, source, name, flags);
  }
  BVRESULT Subscribe(MemberFunction function, intptr_t userValue, const RCPtr<LNotificationDistributor> &source,
                     const char16_t *name, int32_t flags) {
    if (!source)
      return E_INVALIDARG;
    const NotificationID id = mOwner->LNotificationClient::Subscribe(source, name, flags);
    if (!id)
      return E_FAIL;
    MutexLock lock(&mLock);
    mHandlers.try_emplace(Receivable{source.Get(), id}, Entry{function, userValue});
    return S_OK;
  }

  // Binds `function` to `name` for notifications handed to the owner without a sender.
  BVRESULT AddSenderlessHandler(MemberFunction function, const char16_t *name) {
    const NotificationID id = NotificationNameToID(name);
    if (!id)
      return E_FAIL;
    MutexLock lock(&mLock);
    mHandlers.try_emplace(Receivable{nullptr, id}, Entry{function, 0});
    return S_OK;
  }

  // Calls the function bound to (sender, id) and returns its result; 0 when none is bound.
  BVRESULT Dispatch(const RCPtr<LNotificationDistributor> &sender, const RCPtr<LNotification> &notification) {
    if (!notification)
      return S_OK;
    MemberFunction function = nullptr;
    {
      MutexLock lock(&mLock);
      const auto found = mHandlers.find(Receivable{sender.Get(), notification->mID});
      if (found == mHandlers.end())
        return S_OK;
      function = found->second.mFunction;
    }
    return (mOwner->*function)(sender, notification);
  }

  // Erases the entry for (source, name); true when there was one.
  bool Unsubscribe(const RCPtr<LNotificationDistributor> &source, const char16_t *name) {
    const Receivable key{source.Get(), NotificationNameToID(name)};
    MutexLock lock(&mLock);
    return mHandlers.erase(key) != 0;
  }

  bool IsSubscribed(const RCPtr<LNotificationDistributor> &source, const char16_t *name) {
    const Receivable key{source.Get(), NotificationNameToID(name)};
    MutexLock lock(&mLock);
    return mHandlers.count(key) != 0;
  }

  // Copies the entry's function (and user value) and stores the flags of the owner's registration
  // at `source`; E_FAIL when there is no entry or no registration.
  BVRESULT FindHandler(const RCPtr<LNotificationDistributor> &source, const char16_t *name, MemberFunction *function,
                       int32_t *flags) {
    intptr_t userValue = 0;
    return FindHandler(source, name, function, &userValue, flags);
  }
  BVRESULT FindHandler(const RCPtr<LNotificationDistributor> &source, const char16_t *name, MemberFunction *function,
                       intptr_t *userValue, int32_t *flags) {
    const Receivable key{source.Get(), NotificationNameToID(name)};
    {
      MutexLock lock(&mLock);
      const auto found = mHandlers.find(key);
      if (found == mHandlers.end())
        return E_FAIL;
      *function = found->second.mFunction;
      *userValue = found->second.mUserValue;
    }
    if (!source)
      return E_FAIL;
    return source->GetClientFlags(RCPtr<LNotificationReceiver>(mOwner), key.mID, flags);
  }

  T *GetOwner() const { return mOwner; }

protected:
  explicit LNotificationHandler(T *owner) : mOwner(owner) {}
  ~LNotificationHandler() override = default;

private:
  struct Entry {
    MemberFunction mFunction;
    intptr_t mUserValue;
  };

  T *mOwner;
  Mutex mLock;
  std::map<Receivable, Entry> mHandlers;
};

// Suspends one subscription of a handler's owner for a scope: the constructor takes the entry
// and the registration away, the destructor puts both back with the same function, user value
// and flags. Failures throw the failed-result exception.
template <class T>
class CAutoNotificationDisabler {
public:
  CAutoNotificationDisabler(const RCPtr<LNotificationHandler<T>> &handler,
                            const RCPtr<LNotificationDistributor> &source, const char16_t *name)
      : mHandler(handler), mSource(source), mID(NotificationNameToID(name)), mExceptions(std::uncaught_exceptions()) {
    BV_THROW_IF_FAILED(mHandler->FindHandler(mSource, mID, &mFunction, &mUserValue, &mFlags),
                       MethodName("CAutoNotificationDisabler"));
    BV_THROW_IF_FAILED(mHandler->GetOwner()->LNotificationClient::Unsubscribe(mSource, mID),
                       MethodName("CAutoNotificationDisabler"));
    mHandler->Unsubscribe(mSource, mID);
  }
  CAutoNotificationDisabler(const CAutoNotificationDisabler &) = delete;
  CAutoNotificationDisabler &operator=(const CAutoNotificationDisabler &) = delete;

  // Throws when the subscription cannot be restored, unless the scope is being left by an
  // exception already; then the failure goes to the debug log instead.
  ~CAutoNotificationDisabler() noexcept(false) {
    const BVRESULT result = mHandler->Subscribe(mFunction, mUserValue, mSource, mID, mFlags);
    if (result >= 0)
      return;
    if (std::uncaught_exceptions() > mExceptions) {
      DebugLog::Write(MethodName("~CAutoNotificationDisabler") + ": " + ResultToString(result) + "\n");
      return;
    }
    BV_THROW_IF_FAILED(result, MethodName("~CAutoNotificationDisabler"));
  }

private:
  static std::string MethodName(const char *method) {
    return "BV::CAutoNotificationDisabler<" + TypeName<T>() + ">::" + method;
  }

  RCPtr<LNotificationHandler<T>> mHandler;
  RCPtr<LNotificationDistributor> mSource;
  NotificationID mID;
  typename LNotificationHandler<T>::MemberFunction mFunction = nullptr;
  intptr_t mUserValue = 0;
  int32_t mFlags = 0;
  int mExceptions;
};

// Hands a new notification of `name` with `data` to `receiver` alone, without a sender; returns
// the receiver's result, E_INVALIDARG for a null receiver or a name without id.
BVRESULT SendNotification(const RCPtr<LNotificationReceiver> &receiver, const char16_t *name,
                          const RCPtr<LRefCountedObject> &data = RCPtr<LRefCountedObject>());

}  // namespace BV
