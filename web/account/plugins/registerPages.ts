// This area's page facts, for core's layout, guard and left bar.
import { registerPages } from '#core/utils/pageRegistry'
import { pages } from '../pageTable'

export default defineNuxtPlugin({ name: 'account-pages', setup: () => registerPages(pages) })
