// The games store watches the access token from the client's start, not from
// the library page's first use: a sign-out in a visit that never opened the
// library must still empty the last account's copy.
export default defineNuxtPlugin({
  name: 'games-session',
  enforce: 'post',
  setup() {
    useGamesStore()
  },
})
