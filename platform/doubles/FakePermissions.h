#pragma once
// Permissions double: grants are set by the test; a request is answered at the next
// Poll with the scripted answer, or left unanswered when there is none.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Permissions.h"

namespace echogrid::testing {

class FakePermissions : public platform::IPermissions {
public:
    bool HasPermission(const std::string& permission) const override { return granted_.count(permission) > 0; }
    void RequestPermission(const std::string& permission) override;
    void Poll() override;

    void Grant(const std::string& permission) { granted_.insert(permission); }
    void Revoke(const std::string& permission) { granted_.erase(permission); }
    // How the player answers every later request for this permission.
    void ScriptAnswer(const std::string& permission, bool grant) { answers_[permission] = grant; }

    const std::vector<std::string>& Requests() const { return requests_; }

private:
    std::set<std::string> granted_;
    std::map<std::string, bool> answers_;
    std::vector<std::string> requests_;
    std::vector<std::string> due_;
};

}  // namespace echogrid::testing
