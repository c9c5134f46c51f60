// Lets the service's Android app open the site's links.
export default defineEventHandler((event) => {
  setHeader(event, 'Content-Type', 'application/json')
  return [{
    relation: ['delegate_permission/common.handle_all_urls'],
    target: {
      namespace: 'android_app',
      package_name: 'com.norvalis.app',
      sha256_cert_fingerprints: [useRuntimeConfig().androidCertFingerprint],
    },
  }]
})
