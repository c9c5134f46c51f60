// Writes each copy of the HTML shell: its robots instruction by path, the site
// block, and the component kit's inline base styles.
import { robotsFor } from '../../routeFacts'

const kitBaseStyle = '.p-hidden-accessible{border:0;clip:rect(0 0 0 0);height:1px;margin:-1px;overflow:hidden;padding:0;position:absolute;width:1px}.p-hidden-accessible input,.p-hidden-accessible select{transform:scale(0)}.p-overflow-hidden{overflow:hidden;padding-right:var(--scrollbar-width)}'
const kitScrollerStyle = '.p-virtualscroller{position:relative;overflow:auto;contain:strict;transform:translateZ(0);will-change:scroll-position;outline:0 none}.p-virtualscroller-content{position:absolute;top:0;left:0;min-height:100%;min-width:100%;will-change:transform}.p-virtualscroller-spacer{position:absolute;top:0;left:0;height:1px;width:1px;transform-origin:0 0;pointer-events:none}.p-virtualscroller .p-virtualscroller-loader{position:sticky;top:0;left:0;width:100%;height:100%}.p-virtualscroller-loader.p-component-overlay{display:flex;align-items:center;justify-content:center}.p-virtualscroller-loading-icon{font-size:2rem}.p-virtualscroller-loading-icon.p-icon{width:2rem;height:2rem}'

export default defineNitroPlugin((nitroApp) => {
  nitroApp.hooks.hook('render:html', (html, { event }) => {
    const site = useRuntimeConfig().site
    html.head.push(
      `<style type="text/css" data-primevue-style-id="base">${kitBaseStyle}</style>`,
      `<style type="text/css" data-primevue-style-id="virtualscroller">${kitScrollerStyle}</style>`,
      `<meta name="robots" content="${robotsFor(event.path)}">`,
    )
    const siteBlock = `<script>window.__NUXT_SITE_CONFIG__=${JSON.stringify(site).replace(/</g, '\\u003C')}</script>`
    html.bodyAppend.unshift(siteBlock)
  })
})
