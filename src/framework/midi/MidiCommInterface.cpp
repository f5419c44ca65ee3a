/*
 * Delivers captured messages to the subscribers of one notification, letting each client's
 * optional filter decide first. SetFilter and GetFilter maintain a table keyed by the client's
 * address, and DistributeCapturedData consults it through Accepts before each delivery.
 * mFilterLock guards the table but is not held while a client is notified.
 */
#include "framework/midi/MidiCommInterface.h"

#include <algorithm>
#include <utility>

#include "framework/midi/MidiComm.h"

namespace BV {

RCPtr<LMidiCommInterface> LMidiCommInterface::Create(std::shared_ptr<MidiDeviceLayer> layer) {
  if (!layer)
    layer = MidiDeviceLayer::CreatePlatformLayer();
  return RCPtr<LMidiCommInterface>(LMidiComm::Create(std::move(layer)));
}

void LMidiCommInterface::GetFilter(RCPtr<LIMidiFilter> &filter, const LNotificationReceiver *client) {
  MutexLock lock(&mFilterLock);
  filter = RCPtr<LIMidiFilter>();
  for (const MidiFilterEntry &entry : mFilters)
    if (entry.mClient == client)
      filter = entry.mFilter;
}

BVRESULT LMidiCommInterface::SetFilter(const LNotificationReceiver *client, const RCPtr<LIMidiFilter> &filter) {
  MutexLock lock(&mFilterLock);
  // The search keeps the table at one entry per client. A null filter is never stored: it erases
  // the entry, or does nothing when there is none.
  const auto found = std::find_if(mFilters.begin(), mFilters.end(),
                                  [client](const MidiFilterEntry &entry) { return entry.mClient == client; });
  if (found == mFilters.end()) {
    if (filter)
      mFilters.push_back(MidiFilterEntry{client, filter});
  } else if (filter) {
    found->mFilter = filter;
  } else {
    mFilters.erase(found);
  }
  return S_OK;
}

bool LMidiCommInterface::Accepts(const LNotificationReceiver *client, const RCPtr<LMidiCaptureNotificationData> &data) {
  MutexLock lock(&mFilterLock);
  for (const MidiFilterEntry &entry : mFilters)
    if (entry.mClient == client && entry.mFilter && data)
      return entry.mFilter->Accept(data->mBytes.GetData(), data->mBytes.GetCount());
  return true;
}

BVRESULT LMidiCommInterface::DistributeCapturedData(const RCPtr<LMidiCaptureNotificationData> &data) {
  const RCPtr<LNotificationClientPool> pool = FindClientPool(NotificationNameToID(kMidiDataCaptured));
  if (!pool)
    return S_FALSE;
  const RCPtr<LNotificationDistributor> self(this);
  RCPtr<LNotification> notification;
  // `i` is one past the next client to try: with 3 clients that all refuse, indexes 2, 1 and 0 are
  // visited. After a delivery, NotifyClientAt's result sets where the loop goes on.
  for (int32_t i = static_cast<int32_t>(pool->GetClientCount()); i - 1 >= 0;) {
    --i;
    const RCPtr<LNotificationReceiver> client = pool->GetReceiverAt(static_cast<uint32_t>(i));
    if (!client) {
      // Clients were removed meanwhile: go on from the current end.
      i = static_cast<int32_t>(pool->GetClientCount());
      continue;
    }
    if (!Accepts(client.Get(), data))
      continue;
    // Created for the first client that accepts and shared by the later ones; if all refuse, none
    // is made.
    if (!notification)
      notification = LNotification::Create(kMidiDataCaptured, RCPtr<LRefCountedObject>(data));
    i = pool->NotifyClientAt(self, i, notification);
  }
  return S_OK;
}

}  // namespace BV
