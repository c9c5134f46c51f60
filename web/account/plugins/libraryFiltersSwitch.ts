// The mobile bar's button that opens the library page's filter panel.
import { registerFiltersSwitch } from '#core/utils/leftBarRegistry'
import { useLibraryFilters } from '../composables/useLibraryFilters'

export default defineNuxtPlugin({
  name: 'account-library-filters-switch',
  setup() {
    const { filtersVisible, toggleFilters } = useLibraryFilters()
    registerFiltersSwitch({ visible: filtersVisible, toggle: toggleFilters })
  },
})
