/*
 * Keeps a client's own books in step with the registrations that distributors hold for it. A new
 * registration raises the registration count and the internal reference count together, and
 * removal lowers both, so the references held by registrations are not taken for outside ones. The
 * distributor list lets UnsubscribeAll leave without being told where the client is registered,
 * and ReleaseInternalReferences takes that path at teardown.
 */
#include "framework/notification/NotificationClient.h"

#include <algorithm>
#include <utility>

namespace BV {

namespace {

// The index of `distributor` in `distributors`, or -1.
int32_t IndexOf(const Array<LNotificationDistributor *> &distributors, const LNotificationDistributor *distributor) {
  const LNotificationDistributor *const *const data = distributors.GetData();
  const auto found = std::find(data, data + distributors.GetCount(), distributor);
  return found == data + distributors.GetCount() ? -1 : static_cast<int32_t>(found - data);
}

}  // namespace

NotificationID LNotificationClient::Subscribe(const RCPtr<LNotificationDistributor> &distributor, const char16_t *name,
                                              int32_t flags) {
  const NotificationID id = NotificationNameToID(name);
  if (!distributor || !id)
    return nullptr;
  const BVRESULT result = distributor->AddClient(RCPtr<LNotificationReceiver>(this), id, flags);
  // Only a new registration counts: S_FALSE means the flags were replaced, so subscribing twice
  // for one id here adds 1, not 2.
  if (result == S_OK) {
    AdjustSelfReferenceCount(1);
    ++mRegistrationCount;
  }
  if (result >= 0 && IndexOf(mDistributors, distributor.Get()) < 0)
    mDistributors.AddItem(distributor.Get());
  return id;
}

BVRESULT LNotificationClient::Unsubscribe(const RCPtr<LNotificationDistributor> &distributor, NotificationID id) {
  if (mRegistrationCount < 1)
    return S_FALSE;
  if (!distributor || !id)
    return E_INVALIDARG;
  // Keeps this client alive to the end, since the removed registration may hold the last other
  // reference.
  const RCPtr<LNotificationReceiver> self(this);
  const BVRESULT result = distributor->RemoveClient(self, id);
  if (result != S_OK)
    return result;
  AdjustSelfReferenceCount(-1);
  --mRegistrationCount;
  const int32_t index = IndexOf(mDistributors, distributor.Get());
  // One distributor may hold this client under several ids: with two, the first removal keeps the
  // entry and the second drops it.
  if (index >= 0 && !distributor->HasClient(self))
    mDistributors.RemoveItems(static_cast<uint32_t>(index), 1);
  return result;
}

BVRESULT LNotificationClient::UnsubscribeAll() {
  if (mRegistrationCount < 1)
    return S_OK;
  // Taken out first, so that a release during the removals that comes back here finds nothing.
  const int32_t registrations = std::exchange(mRegistrationCount, 0);
  Array<LNotificationDistributor *> distributors;
  distributors.Assign(mDistributors);
  mDistributors.SetCount(0);
  AdjustSelfReferenceCount(-registrations);
  const RCPtr<LNotificationReceiver> self(this);
  int32_t removed = 0;
  for (uint32_t i = distributors.GetCount(); i-- > 0;) {
    const BVRESULT result = distributors.GetData()[i]->RemoveClientFromAll(self);
    if (result > 0)
      removed += result;
  }
  return removed;
}

BVRESULT LNotificationClient::ReleaseInternalReferences() {
  // Registrations hold references to this client, so they must go before the base class runs.
  UnsubscribeAll();
  return LRefCountedObject::ReleaseInternalReferences();
}

}  // namespace BV
