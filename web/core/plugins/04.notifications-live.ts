// Live notifications follow the access token; this pass is where they start.
export default defineNuxtPlugin({
  name: 'notifications-live',
  async setup() {},
})
