/*
 * Backs two concrete types: a property store that keeps only the friendly name, and a fixed list
 * of endpoints handed out by index as shared references.
 */
#include "host/audio/coreaudio/coreaudio.h"

namespace coreaudio {

void PropertyStore::set(PropertyKey key, std::string value)
{
    if (key == PropertyKey::FriendlyName)
        friendlyName_ = std::move(value);
}

Status PropertyStore::getValue(PropertyKey key, std::string* value) const
{
    // NotFound for any other key and also before a name was ever set; *value is left untouched
    // then.
    if (key != PropertyKey::FriendlyName || !friendlyName_)
        return Status::NotFound;
    *value = *friendlyName_;
    return Status::Ok;
}

EndpointCollection::EndpointCollection(std::vector<std::shared_ptr<Endpoint>> endpoints)
    : endpoints_(std::move(endpoints))
{
}

Status EndpointCollection::getCount(uint32_t* count) const
{
    *count = static_cast<uint32_t>(endpoints_.size());
    return Status::Ok;
}

Status EndpointCollection::item(uint32_t index, std::shared_ptr<Endpoint>* endpoint) const
{
    if (index >= endpoints_.size())
        return Status::NotFound;
    *endpoint = endpoints_[index];
    return Status::Ok;
}

} // namespace coreaudio
