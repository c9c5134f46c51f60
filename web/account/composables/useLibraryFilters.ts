// Whether the library page's filter panel is open. One flag for the whole
// client, so the mobile bar's button and the library page stay in step.
import { ref } from 'vue'

const filtersVisible = ref(false)

function toggleFilters(): void {
  filtersVisible.value = !filtersVisible.value
  console.log('Library filters toggled:', filtersVisible.value)
}

export function useLibraryFilters() {
  return { filtersVisible, toggleFilters }
}
