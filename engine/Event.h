#pragma once
// A notification with several receivers. Add returns a token; Remove with that token
// never disturbs the other receivers, even from inside an Invoke. Receivers added
// during an Invoke are called from the next Invoke on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace echogrid::engine {

using SubscriptionToken = uint64_t;
inline constexpr SubscriptionToken kNoSubscription = 0;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionToken Add(Handler handler) {
        if (!handler) return kNoSubscription;
        const SubscriptionToken token = ++lastToken_;
        receivers_->push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }

    // Returns false when the token is unknown (already removed, or never added here).
    bool Remove(SubscriptionToken token) {
        auto& list = *receivers_;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->token == token) {
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() { receivers_->clear(); }
    std::size_t Count() const { return receivers_->size(); }
    bool Empty() const { return receivers_->empty(); }

    // Calls every receiver present when the call starts and still present when its
    // turn comes. A receiver may destroy the event itself: the list is kept alive.
    void Invoke(Args... args) const {
        auto keepAlive = receivers_;
        std::vector<SubscriptionToken> tokens;
        tokens.reserve(keepAlive->size());
        for (const auto& r : *keepAlive) tokens.push_back(r.token);
        for (SubscriptionToken token : tokens) {
            std::shared_ptr<Handler> handler;
            for (const auto& r : *keepAlive) {
                if (r.token == token) {
                    handler = r.handler;
                    break;
                }
            }
            if (handler) (*handler)(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Receiver {
        SubscriptionToken token;
        std::shared_ptr<Handler> handler;
    };
    std::shared_ptr<std::vector<Receiver>> receivers_ = std::make_shared<std::vector<Receiver>>();
    SubscriptionToken lastToken_ = 0;
};

}  // namespace echogrid::engine
