#pragma once
// Per-web-view resource tables: native objects a page refers to by number.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace nrv::update {

class ResourceTables {
public:
    template <typename T>
    std::uint32_t add(const std::string& webview, std::shared_ptr<const T> object) {
        std::lock_guard lock(m_mutex);
        Table& table = m_tables[webview];
        std::uint32_t rid = table.next++;
        table.objects.emplace(rid, std::any(std::move(object)));
        return rid;
    }

    // Null when the id is not in that web view's table or holds another kind.
    template <typename T>
    std::shared_ptr<const T> get(const std::string& webview, std::uint32_t rid) const {
        std::lock_guard lock(m_mutex);
        auto table = m_tables.find(webview);
        if (table == m_tables.end())
            return nullptr;
        auto found = table->second.objects.find(rid);
        if (found == table->second.objects.end())
            return nullptr;
        auto* object = std::any_cast<std::shared_ptr<const T>>(&found->second);
        return object ? *object : nullptr;
    }

    bool close(const std::string& webview, std::uint32_t rid) {
        std::lock_guard lock(m_mutex);
        auto table = m_tables.find(webview);
        return table != m_tables.end() && table->second.objects.erase(rid) > 0;
    }

    // The host drops a web view's resources when the web view goes.
    void discard(const std::string& webview) {
        std::lock_guard lock(m_mutex);
        m_tables.erase(webview);
    }

private:
    struct Table {
        std::uint32_t next = 1; // ids are never reused within a table
        std::map<std::uint32_t, std::any> objects;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, Table> m_tables;
};

inline std::string invalid_rid_text(std::uint32_t rid) {
    return "The resource id " + std::to_string(rid) + " is invalid.";
}

} // namespace nrv::update
