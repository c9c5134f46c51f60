// The router's word on every navigation settles the pages it would leave:
// left for sure, they end; given up, they go on with what they had asked.
// (The setting out is the first route middleware, 00.leave.global.ts.)
import { followMoves } from '../api/lifetime'

export default defineNuxtPlugin({ name: 'core-page-moves', setup: () => followMoves(useRouter()) })
