// Every route module of the fixture backend, in the order a request tries
// them. A module exports `routes(state, { origin })`, answering a resolver
// (see ./table.mjs), and `reset(state)` when it keeps state of its own; a new
// module is one line here.
import * as account from './account.mjs'
import * as sso from './sso.mjs'
import * as notifications from './notifications.mjs'
import * as search from './search.mjs'
import * as support from './support.mjs'
import * as chat from './chat.mjs'
import * as chatSocket from './chatSocket.mjs'
import * as gameDetails from './gameDetails.mjs'
import * as playerGame from './playerGame.mjs'
import * as gameNotes from './gameNotes.mjs'
import * as library from './library.mjs'
import * as discussion from './discussion.mjs'
import * as games from './games.mjs'
import * as admin from './admin/index.mjs'
import * as waits from './waits.mjs'
import * as catalogue from './catalogue.mjs'
import * as dashboard from './dashboard.mjs'
import * as gamers from './gamers.mjs'
import * as payments from './payments.mjs'
import * as platforms from './platforms.mjs'

export const routeModules = [account, sso, notifications, search, support, chat, chatSocket, gameDetails, playerGame, gameNotes, library, discussion, games, admin, waits, catalogue, dashboard, gamers, payments, platforms]
