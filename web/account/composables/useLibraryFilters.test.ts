import { afterEach, expect, it, vi } from 'vitest'
import { useLibraryFilters } from './useLibraryFilters'

afterEach(() => vi.restoreAllMocks())

it('every caller shares one flag, and each toggle logs the new value', () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => {})
  const bar = useLibraryFilters()
  const page = useLibraryFilters()
  expect(page.filtersVisible.value).toBe(false)
  bar.toggleFilters()
  expect(page.filtersVisible.value).toBe(true)
  page.toggleFilters()
  expect(bar.filtersVisible.value).toBe(false)
  expect(log.mock.calls).toEqual([['Library filters toggled:', true], ['Library filters toggled:', false]])
})
