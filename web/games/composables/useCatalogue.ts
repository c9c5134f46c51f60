// The catalogue page's state: the four lists, loaded side by side, and the
// title search, where every input sends its own request and only the answer
// to the latest one counts.
import { computed, reactive, ref, shallowRef } from 'vue'
import { getCatalogueList, searchCatalogueGames } from '../api/catalogue'
import type { CatalogueGame, CatalogueSectionKey } from '../types/catalogue'
import { CATALOGUE_LOAD_ORDER, CATALOGUE_SECTIONS, MIN_SEARCH_LENGTH, SECTION_CARDS, catalogueList } from '../utils/catalogue'

export interface CatalogueApi {
  getList: typeof getCatalogueList
  search: typeof searchCatalogueGames
}

const perSection = <T>(value: () => T): Record<CatalogueSectionKey, T> =>
  ({ recent: value(), top: value(), hours: value(), rating: value() })

export function useCatalogue(api: CatalogueApi = { getList: getCatalogueList, search: searchCatalogueGames }) {
  const lists = reactive(perSection<CatalogueGame[]>(() => []))
  const loading = reactive(perSection(() => true))
  const searchText = ref('')
  const results = shallowRef<CatalogueGame[]>([])
  const searching = ref(false)
  // Bumped by every input event: an answer belongs to the text only while its number is the latest.
  let latestSearch = 0

  async function loadSection(key: CatalogueSectionKey): Promise<void> {
    const section = CATALOGUE_SECTIONS.find(s => s.key === key)!
    loading[key] = true
    const reply = await api.getList(section.list)
    // A section shows its first cards only: the rest of a long list is not kept.
    if (reply.ok) lists[key] = catalogueList(reply.data).slice(0, SECTION_CARDS)
    else {
      lists[key] = []
      console.error(`Failed to load ${section.list}`, reply.message)
    }
    loading[key] = false
  }

  /** Starts the four reads at once; resolves when all have ended. */
  function loadLists(): Promise<void> {
    return Promise.all(CATALOGUE_LOAD_ORDER.map(loadSection)).then(() => undefined)
  }

  async function search(text: string = searchText.value): Promise<void> {
    const query = text.trim()
    const mine = ++latestSearch
    if (query.length < MIN_SEARCH_LENGTH) {
      results.value = []
      searching.value = false
      return
    }
    searching.value = true
    const reply = await api.search(query)
    if (mine !== latestSearch) return
    if (reply.ok) results.value = catalogueList(reply.data)
    else {
      results.value = []
      console.error('Search failed', reply.message)
    }
    searching.value = false
  }

  const showResults = computed(() => searchText.value.trim().length >= MIN_SEARCH_LENGTH)

  return { lists, loading, searchText, results, searching, showResults, loadLists, search }
}
