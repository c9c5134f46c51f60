// The component kit with its default options and English texts; its services
// and directives for the whole client. Components are imported where used.
import PrimeVue from 'primevue/config'
import ConfirmationService from 'primevue/confirmationservice'
import DialogService from 'primevue/dialogservice'
import ToastService from 'primevue/toastservice'
import BadgeDirective from 'primevue/badgedirective'
import Tooltip from 'primevue/tooltip'
import Ripple from 'primevue/ripple'
import StyleClass from 'primevue/styleclass'
import FocusTrap from 'primevue/focustrap'
import AnimateOnScroll from 'primevue/animateonscroll'

export default defineNuxtPlugin((nuxtApp) => {
  const { options } = useRuntimeConfig().public.primevue as { options: Record<string, unknown> }
  const app = nuxtApp.vueApp
  app.use(PrimeVue, { ...options })
  app.use(ConfirmationService)
  app.use(DialogService)
  app.use(ToastService)
  app.directive('badge', BadgeDirective)
  app.directive('tooltip', Tooltip)
  app.directive('ripple', Ripple)
  app.directive('styleclass', StyleClass)
  app.directive('focustrap', FocusTrap)
  app.directive('animateonscroll', AnimateOnScroll)
})
