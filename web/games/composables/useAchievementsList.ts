// State of the achievements list of one game: the loaded list, the platform
// and record chosen, the filter, the search and the show-hidden switch, and
// everything derived from them. One instance per page; the page is built anew
// whenever the address's platform slug changes, except when the page writes
// the slug itself after choosing a platform for an address that named none.
import { computed, getCurrentInstance, onMounted, ref, shallowRef, watch, type Ref } from 'vue'
import { orThrow, pageLifetime, type Lifetime } from '#core/api'
import type { AchievementRecord, PlatformAchievements } from '../types/achievements'
import { getAchievementsList } from '../api/game'
import type { AchievementStats, GamePlatformInfo } from '../types/game'
import {
  contentChips, contentColumnTitle, achievementsCounterText, filterAchievements, filterCounts, flagButtons,
  groupAchievements, hasMaskableAchievements, settleFilter, sortAchievements, statusChips, statusColumnTitle,
  toggleAchievementFilter, type ListFilter,
} from '../utils/achievementFilters'
import { isMasked } from '../utils/achievementCard'
import { readPlatformList } from '../utils/achievementRecords'
import { achievementsHead, achievementsSubtitle, achievementsContentState, LIST_FAILED_TEXT } from '../utils/achievementsPage'
import {
  achievementsAddress, addressSlug, choosePlatform, currentPlatformRecord as pickRecord, defaultPlatformRecord, hasAnyAchievements,
  platformButtonRecord, platformSlug, readLastPlatform, platformRecordProgress, viewRedirectAddress, writeLastPlatform,
} from '../utils/platformChoice'
import { platformButtons, statsRow } from '../utils/platformBox'
import { keepAchievementsPageAt } from '../utils/achievementsPageKey'

export interface ShowHiddenPreferences {
  getShowHiddenAchievements(gameId: unknown): boolean
  setShowHiddenAchievements(gameId: unknown, value: boolean): void
}

export interface AchievementsListOptions {
  /** `id` of the game record; the list is requested once it is known. */
  gameId: Ref<number | string | undefined | null>
  gameTitle?: Ref<string | undefined | null>
  gameLoading?: Ref<boolean>
  stats?: Ref<Partial<AchievementStats> | null | undefined>
  /** The route's `id` parameter and the segments after "/achivements/". */
  routeGameId: string
  segments: string[]
  /** The list request; throws on failure. */
  fetchList?: (gameId: number | string) => Promise<unknown>
  /** Replaces the current address without a new history entry. */
  replace?: (address: string) => unknown
  /** Called before the page corrects its own address: the router keeps this page there. */
  keepPage?: (address: string) => void
  preferences?: ShowHiddenPreferences
  /** Called whenever the comment previews must be closed and forgotten. */
  onForgetPreviews?: () => void
}

type InApp = <T>(fn: () => T) => T

// Core helpers run inside the app's context, which an await loses.
function appContext(): InApp {
  const nuxtApp = useNuxtApp()
  return fn => nuxtApp.runWithContext(fn) as ReturnType<typeof fn>
}

// Once: a failed list is not asked again. Leaving the page cancels it.
const defaultFetchList = (signal: AbortSignal) => (gameId: number | string): Promise<unknown> =>
  getAchievementsList(gameId, signal).then(orThrow)

const defaultReplace = (inApp: InApp) => (address: string) => inApp(() => navigateTo(address, { replace: true }))

// A new address while the page is still being put up (its parts still
// loading) can keep this instance instead of building the page anew, so a
// choice's address waits until the page is mounted. By then the player may
// have set out for another page: the address then waits for the router too.
function onceMounted(replace: (address: string) => unknown, page: Lifetime): (address: string) => unknown {
  if (!getCurrentInstance()) return replace
  let mounted = false
  let waiting: string | null = null
  onMounted(() => {
    mounted = true
    const address = waiting
    if (address !== null) void page.run(() => address).then(replace)
    waiting = null
  })
  return (address) => {
    if (mounted) return replace(address)
    waiting = address
    return undefined
  }
}

export function useAchievementsList(options: AchievementsListOptions) {
  // The list's answer belongs to this page: once it is left, the answer
  // neither selects a platform nor moves the player to its address.
  const page = pageLifetime()
  const fetchList = options.fetchList ?? defaultFetchList(page.signal)
  const replace = options.replace ?? defaultReplace(appContext())
  const keepPage = options.keepPage ?? keepAchievementsPageAt
  // Once the page is left, the list corrects no address.
  const whileShown = (move: (address: string) => unknown) => onceMounted(address => page.ended ? undefined : move(address), page)
  const replaceChoice = whileShown(replace)
  // The page has chosen, and read, all it needs already: the corrected
  // address shows this page instead of building it anew.
  const correctAddress = whileShown((address) => {
    keepPage(address)
    return replace(address)
  })
  const preferences = options.preferences ?? (useGamePreferencesStore() as ShowHiddenPreferences)
  const forgetPreviews = () => options.onForgetPreviews?.()
  let slug = addressSlug(options.segments)

  // The records are only read, and large: no deep proxies over them.
  const platforms = shallowRef<PlatformAchievements[]>([])
  const listLoading = ref(true)
  const loadError = ref<string | null>(null)
  const selectedPlatformId = ref<number | null>(null)
  const selectedRecordId = ref<number | null>(null)
  const activeFilter = ref<ListFilter>('all')
  const search = ref('')

  const currentPlatform = computed(() =>
    platforms.value.find(p => p.platform_id === selectedPlatformId.value) ?? null)
  const currentRecord = computed<GamePlatformInfo | null>(() =>
    pickRecord(currentPlatform.value, selectedRecordId.value))
  const currentAchievements = computed<AchievementRecord[]>(() => currentRecord.value?.achievements ?? [])
  const ownRecord = computed(() => !!currentRecord.value?.is_user_owned)
  const progress = computed(() => platformRecordProgress(currentRecord.value))

  const counts = computed(() => filterCounts(currentAchievements.value))
  const sorted = computed(() => sortAchievements(currentAchievements.value))
  const filtered = computed(() => filterAchievements(sorted.value, activeFilter.value, search.value))
  const groups = computed(() => groupAchievements(filtered.value))
  const counter = computed(() => achievementsCounterText(filtered.value.length, currentAchievements.value.length))

  const showHidden = computed({
    get: () => options.gameId.value != null && preferences.getShowHiddenAchievements(options.gameId.value),
    set: (value: boolean) => {
      if (options.gameId.value != null) preferences.setShowHiddenAchievements(options.gameId.value, value)
    },
  })
  const switchEnabled = computed(() => hasMaskableAchievements(currentAchievements.value))
  const masked = (a: AchievementRecord) => isMasked(a, showHidden.value)

  const hasHeaderRegions = computed(() => hasAnyAchievements(platforms.value))
  const buttons = computed(() =>
    platformButtons(platforms.value, selectedPlatformId.value, currentRecord.value?.platform_info_id ?? null))
  const stats = computed(() => statsRow(platforms.value, currentPlatform.value, options.stats?.value))
  const panel = computed(() => ({
    flags: flagButtons(counts.value, activeFilter.value),
    statusTitle: statusColumnTitle(activeFilter.value),
    statusChips: statusChips(counts.value, activeFilter.value),
    contentTitle: contentColumnTitle(activeFilter.value),
    contentChips: contentChips(counts.value, activeFilter.value),
  }))
  const state = computed(() => achievementsContentState({
    gameLoading: !!options.gameLoading?.value,
    listLoading: listLoading.value,
    loadError: loadError.value,
    platformCount: platforms.value.length,
    currentCount: currentAchievements.value.length,
    shownCount: filtered.value.length,
  }))
  const head = computed(() => achievementsHead(options.gameTitle?.value, currentPlatform.value?.platform_title))
  const subtitle = computed(() => achievementsSubtitle(currentPlatform.value?.platform_title))

  // The active filter always has something to show.
  watch(counts, (c) => {
    const settled = settleFilter(activeFilter.value, c)
    if (settled !== activeFilter.value) activeFilter.value = settled
  })

  // Another record (not the first selection after a load) starts afresh.
  watch(selectedRecordId, (next, previous) => {
    if (previous !== null && next !== null && next !== previous) {
      activeFilter.value = 'all'
      search.value = ''
    }
  })

  // A record the platform no longer has gives way to its default record.
  watch(() => currentPlatform.value?.game_platform_infos, (records) => {
    if (!currentPlatform.value) return
    if (!(records ?? []).some(r => r.platform_info_id === selectedRecordId.value)) {
      selectedRecordId.value = defaultPlatformRecord(currentPlatform.value)?.platform_info_id ?? null
    }
  })

  watch(selectedPlatformId, (next, previous) => {
    if (next !== null && next !== previous && options.gameId.value != null) writeLastPlatform(options.gameId.value, next)
  })

  function select(platform: PlatformAchievements, record: GamePlatformInfo | null) {
    selectedPlatformId.value = platform.platform_id
    selectedRecordId.value = record?.platform_info_id ?? null
  }

  function selectFromAddress() {
    const gameId = options.gameId.value as number | string
    const choice = choosePlatform(platforms.value, slug, readLastPlatform(gameId), gameId)
    if (!choice) return
    forgetPreviews()
    select(choice.platform, defaultPlatformRecord(choice.platform))
    if (choice.replaceWith) {
      slug = platformSlug(choice.platform.platform_title)
      correctAddress(choice.replaceWith)
    }
  }

  let loaded = false
  async function load(gameId: number | string) {
    loaded = true
    listLoading.value = true
    loadError.value = null
    try {
      platforms.value = readPlatformList(await page.run(() => fetchList(gameId)))
      forgetPreviews()
      selectFromAddress()
    } catch (error) {
      console.error('Failed to load achievements', error)
      loadError.value = LIST_FAILED_TEXT
      platforms.value = []
      selectedPlatformId.value = null
      selectedRecordId.value = null
    } finally {
      listLoading.value = false
    }
  }

  /** A platform on which the player owns no record. */
  function pressPlatform(platform: PlatformAchievements) {
    select(platform, platformButtonRecord(platform))
    const address = slug === platformSlug(platform.platform_title)
      ? null
      : achievementsAddress(options.gameId.value as number | string, platform.platform_title)
    if (address) replaceChoice(address)
  }

  /** One of the player's records; the address stays, also on another platform. */
  function pressRecord(platform: PlatformAchievements, record: GamePlatformInfo) {
    forgetPreviews()
    select(platform, record)
  }

  /** A flag button or a chip; a filter without achievements is never chosen. */
  function pressFilter(filter: ListFilter) {
    activeFilter.value = settleFilter(toggleAchievementFilter(activeFilter.value, filter), counts.value)
  }

  const redirect = viewRedirectAddress(options.routeGameId, options.segments)
  if (redirect) {
    replace(redirect)
  } else {
    watch(options.gameId, (id) => {
      if (!loaded && id !== undefined && id !== null && id !== '') void load(id)
    }, { immediate: true })
  }

  return {
    platforms, listLoading, loadError, selectedPlatformId, selectedRecordId, activeFilter, search,
    currentPlatform, currentRecord, currentAchievements, ownRecord, progress,
    counts, filtered, groups, counter, showHidden, switchEnabled, masked,
    hasHeaderRegions, buttons, stats, panel, state, head, subtitle,
    pressPlatform, pressRecord, pressFilter,
  }
}
