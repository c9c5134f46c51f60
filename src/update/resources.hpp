#pragma once
// Per-web-view resource tables: native objects a page refers to by number.
#include <any>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace nrv::update {

class ResourceTables {
public:
    // A web view's table as one page has it. The host discards the table
    // when the page is replaced; the next page's table is another, whose
    // ids count from 1 again, so a call that began on the page before must
    // not reach into it.
    struct Page {
        std::string webview;
        std::uint64_t generation = 0;
    };

    // The web view's table as it is now (made when it has none yet).
    Page current(const std::string& webview) {
        std::lock_guard lock(m_mutex);
        return {webview, table_of(webview).generation};
    }

    template <typename T>
    std::uint32_t add(const std::string& webview, std::shared_ptr<const T> object) {
        std::lock_guard lock(m_mutex);
        Table& table = table_of(webview);
        std::uint32_t rid = table.next++;
        table.objects.emplace(rid, std::any(std::move(object)));
        return rid;
    }

    // Adds the object to the page's table as the one kept under `slot`: the
    // slot's earlier object goes, and so do those kept under `letting_go`.
    // Nothing when the page's table has been discarded since.
    template <typename T>
    std::optional<std::uint32_t> keep(const Page& page, std::string_view slot, std::shared_ptr<const T> object,
                                      std::initializer_list<std::string_view> letting_go = {}) {
        std::lock_guard lock(m_mutex);
        Table* table = table_of(page);
        if (!table)
            return std::nullopt;
        for (std::string_view other : letting_go)
            table->let_go(other);
        table->let_go(slot);
        std::uint32_t rid = table->next++;
        table->objects.emplace(rid, std::any(std::move(object)));
        table->slots.insert_or_assign(std::string(slot), rid);
        return rid;
    }

    // Closes the object kept under `slot`, if the page's table still has one.
    void let_go(const Page& page, std::string_view slot) {
        std::lock_guard lock(m_mutex);
        if (Table* table = table_of(page))
            table->let_go(slot);
    }

    // Null when the id is not in that web view's table or holds another kind.
    template <typename T>
    std::shared_ptr<const T> get(const std::string& webview, std::uint32_t rid) const {
        std::lock_guard lock(m_mutex);
        auto table = m_tables.find(webview);
        return table == m_tables.end() ? nullptr : table->second.template get<T>(rid);
    }
    template <typename T>
    std::shared_ptr<const T> get(const Page& page, std::uint32_t rid) const {
        std::lock_guard lock(m_mutex);
        const Table* table = table_of(page);
        return table ? table->template get<T>(rid) : nullptr;
    }

    bool close(const std::string& webview, std::uint32_t rid) {
        std::lock_guard lock(m_mutex);
        auto table = m_tables.find(webview);
        return table != m_tables.end() && table->second.objects.erase(rid) > 0;
    }
    bool close(const Page& page, std::uint32_t rid) {
        std::lock_guard lock(m_mutex);
        Table* table = table_of(page);
        return table && table->objects.erase(rid) > 0;
    }

    // The host drops a web view's resources, and what it kept under slots,
    // when the web view's page goes.
    void discard(const std::string& webview) {
        std::lock_guard lock(m_mutex);
        m_tables.erase(webview);
    }

private:
    struct Table {
        std::uint64_t generation = 0;
        std::uint32_t next = 1; // ids are never reused within a table
        std::map<std::uint32_t, std::any> objects;
        std::map<std::string, std::uint32_t, std::less<>> slots;

        template <typename T>
        std::shared_ptr<const T> get(std::uint32_t rid) const {
            auto found = objects.find(rid);
            if (found == objects.end())
                return nullptr;
            auto* object = std::any_cast<std::shared_ptr<const T>>(&found->second);
            return object ? *object : nullptr;
        }
        // An id the page closed itself is simply gone already.
        void let_go(std::string_view slot) {
            auto kept = slots.find(slot);
            if (kept == slots.end())
                return;
            objects.erase(kept->second);
            slots.erase(kept);
        }
    };

    Table& table_of(const std::string& webview) {
        auto [table, made] = m_tables.try_emplace(webview);
        if (made)
            table->second.generation = m_next_generation++;
        return table->second;
    }
    Table* table_of(const Page& page) {
        auto table = m_tables.find(page.webview);
        return table != m_tables.end() && table->second.generation == page.generation ? &table->second : nullptr;
    }
    const Table* table_of(const Page& page) const {
        auto table = m_tables.find(page.webview);
        return table != m_tables.end() && table->second.generation == page.generation ? &table->second : nullptr;
    }

    mutable std::mutex m_mutex;
    std::map<std::string, Table> m_tables;
    std::uint64_t m_next_generation = 1;
};

inline std::string invalid_rid_text(std::uint32_t rid) {
    return "The resource id " + std::to_string(rid) + " is invalid.";
}

} // namespace nrv::update
