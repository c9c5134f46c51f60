// The component kit with its default options and its texts in Russian; its services
// and directives for the whole client. The tooltip comes with the entry, as the
// sign-in page has one; the others load on their first use. Components are
// imported where used.
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import DialogService from 'primevue/dialogservice'
import ToastService from 'primevue/toastservice'
import Tooltip from 'primevue/tooltip'
import { lazyDirective } from '#core/utils/lazyDirective'
import { primeLocaleRu } from '#core/utils/primeLocale'

export default defineNuxtPlugin((nuxtApp) => {
  const { options } = useRuntimeConfig().public.primevue as { options: Record<string, unknown> }
  const app = nuxtApp.vueApp
  app.use(PrimeVue, { ...options, locale: primeLocaleRu })
  app.use(ConfirmationService)
  app.use(DialogService)
  app.use(ToastService)
  app.directive('badge', lazyDirective(() => import('primevue/badgedirective')))
  app.directive('tooltip', Tooltip)
  app.directive('ripple', lazyDirective(() => import('primevue/ripple')))
  app.directive('styleclass', lazyDirective(() => import('primevue/styleclass')))
  app.directive('focustrap', lazyDirective(() => import('primevue/focustrap')))
  app.directive('animateonscroll', lazyDirective(() => import('primevue/animateonscroll')))
})
