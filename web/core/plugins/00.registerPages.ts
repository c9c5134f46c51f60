// Core's own page facts; each area registers its own beside them.
import { registerPages } from '../utils/pageRegistry'
import { pages } from '../pageTable'

export default defineNuxtPlugin({ name: 'core-pages', setup: () => registerPages(pages) })
