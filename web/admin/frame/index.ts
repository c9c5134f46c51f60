// The moderator frame's entry for the panel's pages: the request helper, the
// list protocol, the display forms and the navigation. Its components
// (AdminFrame, AdminCard, AdminListPage, AdminListSearch, AdminListFilters,
// AdminListTable, AdminBadge, AdminLink, AdminUserLink, AdminGameLink) are
// registered for every page.
export { useAdminApi, adminPath, dataOf, getStamped, stamp, type AdminMethod, type AdminRequest } from '../api/adminApi'
export { useAdminList, SEARCH_PAUSE_MS, type AdminList, type AdminListOptions } from './useAdminList'
export { useAdminRead, type AdminRead } from './useAdminRead'
export { listQuery, readListReply } from './listQuery'
export type { ListEndpoint } from '../api/lists'
export { formatDate, formatDateTime, formatDateTimeSeconds, formatDateTimeShort, formatMoney, formatNumber } from './format'
export { adminUserPath, gamePagePath, isHttpUrl, igdbStartUrl, steamDbAppUrl, webSearchUrl } from './links'
export { adminNavigation, isCurrentItem } from './navigation'
export { adminPages, parsingSourceTitle, ADMIN_TITLE_SUFFIX } from './pages'
export type { BadgeTone, FilterValue, ListChoice, ListColumn, ListFilter, ListPage, ListPageEvent, ListReply } from './types'
